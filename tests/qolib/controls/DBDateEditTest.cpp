// The data-aware date edit on a DATE column: a typed date is stored, a cleared edit stores NULL, a text that
// holds no date is refused and never stored as NULL.

#include "ControlsDatabase.h"
#include "DateEdit.h"
#include "Exceptions.h"
#include "ReportedErrors.h"

class DBDateEdit : public ControlsDatabase {
protected:
    // Rows 1 and 2 with a DATE column TARIH, 2 January 2023 in the rows of Where (all of them when empty), and a
    // shown date edit bound to it beside a line edit (other) that takes the focus away.
    TsDBDateEdit* showDateEdit(const QString& Where)
    {
        conn->exec(QStringLiteral("ALTER TABLE T ADD TARIH DATE"));
        conn->transaction->Commit();
        conn->transaction->StartTransaction();
        open({QStringLiteral("1, 'a', NULL, NULL, 0, 0"), QStringLiteral("2, 'b', NULL, NULL, 0, 0")});
        conn->exec(QStringLiteral("UPDATE T SET TARIH = '2023-01-02' ") + Where);
        query->Close();
        query->Open();
        auto* edit = add(new TsDBDateEdit(&form));
        edit->SetDataSource(&source);
        edit->SetDataField(QStringLiteral("TARIH"));
        other = add(new QLineEdit(&form));
        show();
        return edit;
    }

    QLineEdit* other = nullptr;
};

TEST_F(DBDateEdit, TypedDateIsStoredAndAClearedEditStoresNull)
{
    auto* edit = showDateEdit(QStringLiteral("WHERE ID = 2"));
    EXPECT_EQ(edit->Date(), 0); // NULL shows the empty edit
    EXPECT_EQ(edit->displayText(), QStringLiteral("  .  .    "));
    EXPECT_TRUE(edit->isReadOnly());

    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("05072024"));
    EXPECT_EQ(query->State(), dsEdit);
    other->setFocus();
    query->Post();
    EXPECT_EQ(stored(QStringLiteral("SELECT CAST(TARIH AS VARCHAR(10)) FROM T WHERE ID = 1")).toString(), "2024-07-05");

    query->Next();
    EXPECT_EQ(edit->Date(), EncodeDate(2023, 1, 2));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    query->Post(); // written before the post, without leaving the edit
    EXPECT_TRUE(stored(QStringLiteral("SELECT TARIH FROM T WHERE ID = 2")).isNull());
}

TEST_F(DBDateEdit, EnterReadsAShortYearAndATextWithoutADateIsRefusedNotStoredAsNull)
{
    testing_support::ReportedErrors reported;
    auto* edit = showDateEdit(QString());

    // A short year and Enter: the date the two-digit-year rule gives, as leaving the edit reads it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("050724"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->displayText(), QStringLiteral("05.07.2024"));
    other->setFocus();
    query->Post();
    EXPECT_EQ(stored(QStringLiteral("SELECT CAST(TARIH AS VARCHAR(10)) FROM T WHERE ID = 1")).toString(), "2024-07-05");
    EXPECT_EQ(reported.take(), QStringList());

    // A text that holds no date: leaving and posting refuse it, the text stays and the field keeps its date.
    query->Next();
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {
        {"3102", "'31.02.' is not a valid date"},
        {"31022024", "'31.02.2024' is not a valid date"},
        {"0513", "'05.13.' is not a valid date"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.typed);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(row.typed));
        const QString typed = edit->displayText();
        other->setFocus();
        EXPECT_EQ(reported.take(), QStringList{QString::fromLatin1(row.message)});
        EXPECT_EQ(edit->displayText(), typed);
        EXPECT_EQ(query->State(), dsEdit);
        EXPECT_THROW(query->Post(), EConvertError);
        EXPECT_EQ(query->FieldByName(QStringLiteral("TARIH"))->AsDateTime(), EncodeDate(2023, 1, 2));
    }
    // A partly typed date is completed on leaving as on Enter.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("5"));
    other->setFocus();
    EXPECT_EQ(reported.take(), QStringList());
    EXPECT_EQ(query->FieldByName(QStringLiteral("TARIH"))->AsDateTime(), EncodeDate(edit->GecerliYil, edit->GecerliAy, 5));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("05071850")); // an old date is a date
    query->Post();
    EXPECT_EQ(stored(QStringLiteral("SELECT CAST(TARIH AS VARCHAR(10)) FROM T WHERE ID = 2")).toString(), "1850-07-05");
    EXPECT_EQ(reported.take(), QStringList());
}

TEST_F(DBDateEdit, EscShowsTheFieldsValueAgainForATypedAndForARefusedDate)
{
    testing_support::ReportedErrors reported;
    auto* edit = showDateEdit(QStringLiteral("WHERE ID = 1"));
    // Row 1 holds 2 January 2023, row 2 NULL; each typed text is dropped by Esc, before or after leaving.
    const struct {
        int row;
        const char* typed;
        bool leaveFirst; // the edit is left (the date written or refused) before Esc
        const char* refusal;
    } cases[] = {
        {1, "05072024", false, nullptr}, {1, "3102", false, nullptr}, {1, "3102", true, "'31.02.' is not a valid date"},
        {1, "5", false, nullptr},        {2, "05072024", false, nullptr}, {2, "0513", true, "'05.13.' is not a valid date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        query->First();
        query->MoveBy(c.row - 1);
        const QString shown = edit->displayText();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        ASSERT_NE(edit->displayText(), shown);
        if (c.leaveFirst) {
            other->setFocus();
            EXPECT_EQ(reported.take(), QStringList{QString::fromLatin1(c.refusal)});
            edit->setFocus();
        }
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_EQ(edit->displayText(), shown);
        EXPECT_EQ(edit->selectedText(), shown);
        other->setFocus();
        EXPECT_EQ(reported.take(), QStringList());
        query->Post();
        const QVariant stored = this->stored(QStringLiteral("SELECT CAST(TARIH AS VARCHAR(10)) FROM T WHERE ID = %1").arg(c.row));
        if (c.row == 1)
            EXPECT_EQ(stored.toString(), "2023-01-02");
        else
            EXPECT_TRUE(stored.isNull());
    }
}
