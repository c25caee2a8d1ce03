#pragma once
// A program folder with a general component and a main form TAnaF holding the grid QORXDBGrid1 over a memory
// table of backup records, shown on the offscreen screen: the fixture of the option form's and the dialogs'
// tests.

#include "QORXDBGrid.h"

#include "DataSource.h"
#include "ExecutablePath.h"
#include "Field.h"
#include "Forms.h"
#include "MemoryDataSet.h"
#include "QoGenelU.h"
#include "TestSupport.h"

#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

// The main form's class, whose name names the grid's files.
class TAnaF : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;
};

namespace grid_options {

// The table's fields and their column titles, in column order.
inline const QList<std::pair<const char*, const char*>>& gridColumns()
{
    static const QList<std::pair<const char*, const char*>> columns{
        {"BLKODU", "Sıra No"}, {"ADI", "Yedekleme Adı"}, {"GRUBU", "Grubu"}, {"HEDEF", "Hedef Klasör"}};
    return columns;
}

struct GridForm {
    testing_support::TempDir dir;
    TQoGenelCmp genel;
    TJvMemoryData table;
    TDataSource source;
    std::unique_ptr<TAnaF> form;
    TQORXDBGrid* grid = nullptr;
    int customized = 0;

    explicit GridForm(int Rows = 5)
    {
        qo::setExecutablePath(dir.file(QStringLiteral("prog/program")));
        QDir().mkpath(dir.file(QStringLiteral("prog")));
        table.FieldDefs().Add(QStringLiteral("BLKODU"), ftInteger);
        for (const char* name : {"ADI", "GRUBU", "HEDEF"})
            table.FieldDefs().Add(QString::fromLatin1(name), ftString, 60);
        table.Open();
        for (int i = 1; i <= Rows; ++i) {
            table.Append();
            table.FieldByName(QStringLiteral("BLKODU"))->SetAsInteger(i * 10);
            table.FieldByName(QStringLiteral("ADI"))->SetAsString(QStringLiteral("Yedek %1").arg(i));
            table.FieldByName(QStringLiteral("GRUBU"))->SetAsString(QStringLiteral("Grup %1").arg(i % 2));
            table.FieldByName(QStringLiteral("HEDEF"))->SetAsString(QStringLiteral("/yedek/%1").arg(i));
            table.Post();
        }
        table.First();
        source.SetDataSet(&table);
        form = std::make_unique<TAnaF>();
        auto* layout = new QVBoxLayout(form.get());
        grid = new TQORXDBGrid(form.get());
        grid->setObjectName(QStringLiteral("QORXDBGrid1"));
        layout->addWidget(grid);
        for (const auto& [field, title] : gridColumns()) {
            TColumn* column = grid->Columns()->Add();
            column->SetFieldName(QString::fromLatin1(field));
            column->Title()->SetCaption(QString::fromUtf8(title));
        }
        grid->SetDataSource(&source);
        grid->Loaded();
        grid->OnCustomize = [this](QObject*) { ++customized; };
        grid->SetQoGenel1(&genel);
        form->resize(640, 300);
    }
    ~GridForm()
    {
        form.reset();
        qo::setExecutablePath(QString());
    }

    void show()
    {
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    QString gridFolder() const { return genel.GridDizini(); }
    QString programFolder() const { return genel.ProgramDizini(); }
    QStringList order() const
    {
        QStringList names;
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            names << grid->Columns()->Items(i)->FieldName();
        return names;
    }
    TColumn* column(const char* name) const
    {
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            if (grid->Columns()->Items(i)->FieldName() == QLatin1String(name))
                return grid->Columns()->Items(i);
        return nullptr;
    }
};

} // namespace grid_options
