#pragma once
// Helpers of the job editor's tests: opening the editor on the running program, editing its record, and
// rows and values of YEDEK seen through a second connection.

#include "AnaFormU.h"
#include "ApplicationFixture.h"
#include "DBNavigator.h"
#include "Exceptions.h"
#include "FormOpeners.h"
#include "IBCustomDataSet.h"
#include "IBDatabase.h"
#include "K_YedeklemeU.h"
#include "ModalFormWatch.h"
#include "RunWindowSupport.h"

#include <QPointer>
#include <QTime>
#include <functional>

#include <gtest/gtest.h>

namespace job_editor_support {

using testing_support::ApplicationFixture;

// Opens the editor for Request and runs Body once it shows; the editor is then ended (without its close
// steps) unless Body closed it.
inline void withEditor(const app::JobEditorRequest& Request, const std::function<void(TK_YedeklemeF&)>& Body)
{
    bool ran = false;
    testing_support::ModalFormWatch watch(
        [] {
            QWidget* w = K_YedeklemeF.data();
            return w && w->isVisible() ? w : nullptr;
        },
        [&](QWidget* Form) {
            auto* editor = qobject_cast<TK_YedeklemeF*>(Form);
            ASSERT_NE(editor, nullptr);
            QPointer<TK_YedeklemeF> alive(editor);
            Body(*editor);
            ran = true;
            if (alive && alive->isVisible())
                alive->done(mrCancel);
        },
        20000);
    app::OpenJobEditor(Request);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(K_YedeklemeF.isNull());
}

inline app::JobEditorRequest newJob(int Tipi)
{
    app::JobEditorRequest r;
    r.YedekTipi = Tipi;
    r.CloseAfterCancel = true;
    return r;
}

inline app::JobEditorRequest editJob(int Key, int Tipi)
{
    app::JobEditorRequest r;
    r.YedekBLKodu = Key;
    r.YedekTipi = Tipi;
    return r;
}

inline void setField(TK_YedeklemeF& E, const char* Field, const QVariant& Value)
{
    if (E.Yedek_Ds->State() == dsBrowse)
        E.Yedek_Ds->Edit();
    E.Yedek_Ds->FieldByName(QLatin1String(Field))->SetAsVariant(Value);
}

inline void addJob(const ApplicationFixture& f, qint64 Id, int Tipi, const QVariantMap& Values = {})
{
    QVariantMap row{{"BLKODU", Id},       {"ADI", QStringLiteral("İş %1").arg(Id)},
                    {"TIPI", Tipi},       {"OTOMATIK_YEDEK", 1},
                    {"KAYNAK", "/kaynak"}, {"HEDEF", "/hedef"},
                    {"YEDEKLEME_ARALIK", 2}, {"PERYOT", 1},
                    {"YEDEKLEME_SAATI", QTime(15, 0)}, {"YEDEKSUNUCUBLKODU", 0},
                    {"YEDEKSIL", 0},      {"ZIP", 0},
                    {"NBACKUP", 0},       {"MANUELYEDEKAL", 0}};
    for (auto it = Values.begin(); it != Values.end(); ++it)
        row[it.key()] = it.value();
    f.insertRow(QStringLiteral("YEDEK"), row);
}

using testing_support::execCommitted;

inline QVariant column(const ApplicationFixture& f, qint64 Id, const QString& Column)
{
    return f.connect()->scalar(QStringLiteral("SELECT %1 FROM YEDEK WHERE BLKODU=%2").arg(Column).arg(Id));
}

// Clicks a navigator button as the user does: a refusal (the silent abort) ends only the click.
inline void clickButton(TsDBNavigator& Navigator, TNavigateBtn Button)
{
    try {
        Navigator.Buttons(Button)->click();
    } catch (const EAbort&) {
    }
}

} // namespace job_editor_support
