// The data-aware controls on an open memory table: what they show, and that one freed while its source stays
// open lets go of the link without reaching into the part of it already gone.

#include "DBControls.h"
#include "DataSource.h"
#include "MemoryDataSet.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

TEST(DBControls, AControlFreedWhileItsDatasetStaysOpenLetsGoOfTheLink)
{
    TJvMemoryData table;
    table.FieldDefs().Add(QStringLiteral("ADI"), ftString, 20);
    table.FieldDefs().Add(QStringLiteral("AKTIF"), ftBoolean);
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("ADI"))->SetAsString(QStringLiteral("Yedek"));
    table.FieldByName(QStringLiteral("AKTIF"))->SetAsBoolean(true);
    table.Post();
    TDataSource source;
    source.SetDataSet(&table);

    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        std::function<QString(QWidget*)> shown;
    };
    const Case cases[] = {
        {"edit",
         [&source] {
             auto* c = new TsDBEdit;
             c->SetDataSource(&source);
             c->SetDataField(QStringLiteral("ADI"));
             return c;
         },
         [](QWidget* w) { return static_cast<TsDBEdit*>(w)->text(); }},
        {"combo",
         [&source] {
             auto* c = new TsDBComboBox;
             c->SetDataSource(&source);
             c->SetDataField(QStringLiteral("ADI"));
             return c;
         },
         [](QWidget* w) { return static_cast<TsDBComboBox*>(w)->currentText(); }},
        {"check box",
         [&source] {
             auto* c = new TsDBCheckBox;
             c->SetDataSource(&source);
             c->SetDataField(QStringLiteral("AKTIF"));
             return c;
         },
         [](QWidget* w) { return static_cast<TsDBCheckBox*>(w)->isChecked() ? QStringLiteral("Yedek") : QString(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> control(c.make());
        EXPECT_EQ(c.shown(control.get()), QStringLiteral("Yedek"));
        control.reset();
        EXPECT_TRUE(table.Active());
        table.Edit();
        table.FieldByName(QStringLiteral("ADI"))->SetAsString(QStringLiteral("Sonra"));
        table.Post(); // nothing left listens
        table.Edit();
        table.FieldByName(QStringLiteral("ADI"))->SetAsString(QStringLiteral("Yedek"));
        table.Post();
    }
}
