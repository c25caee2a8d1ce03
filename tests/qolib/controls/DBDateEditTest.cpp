// The data-aware date edit on a DATE column: a typed date is stored, a cleared edit stores NULL.

#include "ControlsDatabase.h"
#include "DateEdit.h"

using DBDateEdit = ControlsDatabase;

TEST_F(DBDateEdit, TypedDateIsStoredAndAClearedEditStoresNull)
{
    conn->exec(QStringLiteral("ALTER TABLE T ADD TARIH DATE"));
    conn->transaction->Commit();
    conn->transaction->StartTransaction();
    open({QStringLiteral("1, 'a', NULL, NULL, 0, 0"), QStringLiteral("2, 'b', NULL, NULL, 0, 0")});
    conn->exec(QStringLiteral("UPDATE T SET TARIH = '2023-01-02' WHERE ID = 2"));
    query->Close();
    query->Open();
    auto* edit = add(new TsDBDateEdit(&form));
    edit->SetDataSource(&source);
    edit->SetDataField(QStringLiteral("TARIH"));
    auto* other = add(new QLineEdit(&form));
    show();
    EXPECT_EQ(edit->Date(), 0); // NULL shows the empty edit
    EXPECT_EQ(edit->displayText(), QStringLiteral("  .  .    "));
    EXPECT_TRUE(edit->isReadOnly());

    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("05072024"));
    EXPECT_EQ(query->State(), dsEdit);
    other->setFocus();
    query->Post();
    EXPECT_EQ(stored(QStringLiteral("SELECT TARIH - DATE '2024-07-05' FROM T WHERE ID = 1")).toInt(), 0);

    query->Next();
    EXPECT_EQ(edit->Date(), EncodeDate(2023, 1, 2));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    query->Post(); // written before the post, without leaving the edit
    EXPECT_TRUE(stored(QStringLiteral("SELECT TARIH FROM T WHERE ID = 2")).isNull());
}
