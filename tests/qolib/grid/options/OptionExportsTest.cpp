// The option form's export entries on the fixture's grid: the password the popup component supplies, the kind
// of each spreadsheet entry and the files in the general component's temporary folder.

#include "GridOptionsFixture.h"
#include "K_QoRxDBGridGenelU.h"
#include "QORXDBGridExport.h"

#include "Application.h"
#include "Exceptions.h"
#include "Menus.h"
#include "QoGenelText.h"

#include <QFile>
#include <QStringDecoder>

#include <utility>

#include <gtest/gtest.h>

using grid_options::GridForm;

namespace {

struct OpenedFiles {
    QList<std::pair<QString, QStringList>> calls;
    qo::grid::ExportOpener old;
    OpenedFiles()
    {
        old = qo::grid::SetExportOpener(
            [this](const QString& Program, const QStringList& Arguments) { calls.append({Program, Arguments}); });
    }
    ~OpenedFiles() { qo::grid::SetExportOpener(old); }
};

QStringList titleCells(const QString& File)
{
    const QByteArray bytes = testing_support::readBytes(File);
    QStringDecoder decoder(QStringConverter::Utf16LE);
    const QString text = decoder.decode(bytes.mid(2));
    return text.section(QStringLiteral("\r\n"), 0, 0).split(u'\t');
}

} // namespace

TEST(GridOptionExports, TheEntriesWriteTheirFilesInTheTemporaryFolder)
{
    GridForm f;
    TQoRxDBGridPopup popup;
    popup.SetComponent(&f.genel);
    int asked = 0;
    popup.OnExceleAktar = [&](QObject* Sender, TQORXDBGrid* Grid, QString& Password) {
        ++asked;
        EXPECT_EQ(Sender, &popup);
        EXPECT_EQ(Grid, f.grid);
        Password = QStringLiteral("pw");
    };
    OpenedFiles opened;
    TK_QoRxDBGridGenelF* form = TK_QoRxDBGridGenelF::Instance();
    form->PopupGrid->SetPopupComponent(f.grid);
    const QString temp = f.genel.TempDizini();

    form->ExceleAktar1->Click();
    EXPECT_EQ(asked, 1);
    const QStringList title = titleCells(temp + QStringLiteral("Temp1.txt"));
    ASSERT_EQ(title.size(), 6);
    EXPECT_EQ(qo::MadSifreCoz(title[4], QStringLiteral("pw")), QStringLiteral("QOKONTRL"));
    EXPECT_EQ(title[5], QStringLiteral("#QOSIFRELI"));
    ASSERT_EQ(opened.calls.size(), 1);
    EXPECT_EQ(opened.calls[0].second.value(opened.calls[0].second.size() - 1), temp + QStringLiteral("Temp1.txt"));

    // "Open Office Aktar" is the same export of kind 3 (a text file too); without a password nothing is
    // enciphered.
    popup.OnExceleAktar = [&](QObject*, TQORXDBGrid*, QString& Password) {
        ++asked;
        Password.clear();
    };
    form->OpenOfficeAktar1->Click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(titleCells(temp + QStringLiteral("Temp1.txt")),
              (QStringList{"Sıra No", "Yedekleme Adı", "Grubu", "Hedef Klasör"}));

    form->HTMLyeAktar1->Click();
    form->XMLAktar1->Click();
    EXPECT_TRUE(QFile::exists(temp + QStringLiteral("Temp.html")));
    EXPECT_TRUE(QFile::exists(temp + QStringLiteral("Temp.xml")));
    ASSERT_EQ(opened.calls.size(), 4);
    EXPECT_EQ(opened.calls[3].second, QStringList{temp + QStringLiteral("Temp.xml")});
}

TEST(GridOptionExports, AnExportErrorEndsInTheApplicationsHandler)
{
    GridForm f;
    TQoRxDBGridPopup popup;
    popup.SetComponent(&f.genel);
    OpenedFiles opened;
    TK_QoRxDBGridGenelF* form = TK_QoRxDBGridGenelF::Instance();
    form->PopupGrid->SetPopupComponent(f.grid);
    f.table.FieldByName(QStringLiteral("ADI"))->OnGetText = [](TField*, QString&, bool) {
        throw EConvertError(QStringLiteral("okunamadı"));
    };
    // The handler runs its body through RunSlot: the error goes to the application's handler.
    ASSERT_NE(TApplication::Instance(), nullptr);
    QStringList reported;
    auto old = std::exchange(TApplication::Instance()->OnException,
                             [&](const std::exception& e) { reported << QString::fromUtf8(e.what()); });
    EXPECT_NO_THROW(form->HTMLyeAktar1Click(form->HTMLyeAktar1));
    TApplication::Instance()->OnException = old;
    EXPECT_EQ(reported, QStringList{"okunamadı"});
    EXPECT_TRUE(opened.calls.isEmpty());
    EXPECT_FALSE(f.table.ControlsDisabled());
}
