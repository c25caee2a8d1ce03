// The script log window: numbering, the selection rule of new lines, the memo, emptying, closing and
// reopening, one window for every caller, and its splitter.

#include "F_LogScrU.h"

#include "DBControls.h"
#include "DataSet.h"
#include "Field.h"
#include "FieldKinds.h"
#include "MemoryDataSet.h"
#include "QORXDBGrid.h"
#include "QOAlphaControl.h"
#include "QoSplitterU.h"
#include "ComCtrls.h"
#include "TestSupport.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test starts and ends without a log window.
class LogScr : public ::testing::Test {
protected:
    void TearDown() override
    {
        delete F_LogScrF;
        EXPECT_EQ(F_LogScrF, nullptr);
    }
    static qint64 lineNumber() { return F_LogScrF->Log_M->FieldByName(QStringLiteral("BLKODU"))->AsLargeInt(); }
    static QString lineType() { return F_LogScrF->Log_M->FieldByName(QStringLiteral("LOG_TYPE"))->AsString(); }
};

TEST_F(LogScr, LinesAreNumberedFromOneAndShown)
{
    ShowAndAddLogScr(QStringLiteral("Bilgi"), QStringLiteral("first message"));
    ASSERT_TRUE(F_LogScrF);
    EXPECT_TRUE(F_LogScrF->isVisible());
    EXPECT_FALSE(F_LogScrF->isModal());
    EXPECT_EQ(F_LogScrF->windowTitle(), QStringLiteral("Script Log"));
    EXPECT_EQ(F_LogScrF->Log_M->RecordCount(), 1);
    EXPECT_EQ(lineNumber(), 1);
    EXPECT_EQ(F_LogScrF->QORXDBGrid1->model()->rowCount(), 1) << "the grid shows the line";
    EXPECT_EQ(F_LogScrF->sDBMemo1->toPlainText(), QStringLiteral("first message"));
    EXPECT_GT(F_LogScrF->Log_M->FieldByName(QStringLiteral("LOG_TIME"))->AsDateTime(), 0.0);
    EXPECT_LT(F_LogScrF->Log_M->FieldByName(QStringLiteral("LOG_TIME"))->AsDateTime(), 1.0) << "a time of day";
}

TEST_F(LogScr, ANewLineKeepsAnOlderSelectionAndFollowsTheLastOne)
{
    for (int i = 1; i <= 3; ++i)
        ShowAndAddLogScr(QStringLiteral("type %1").arg(i), QStringLiteral("message %1").arg(i));
    TADMemTable* table = F_LogScrF->Log_M;
    EXPECT_EQ(lineNumber(), 3) << "on the last line each new line is selected";
    table->First();
    EXPECT_EQ(F_LogScrF->sDBMemo1->toPlainText(), QStringLiteral("message 1")) << "the memo shows the selected line";
    ShowAndAddLogScr(QStringLiteral("type 4"), QStringLiteral("message 4"));
    EXPECT_EQ(table->RecordCount(), 4);
    EXPECT_EQ(lineNumber(), 1) << "a reader of an older line is not disturbed";
    EXPECT_EQ(lineType(), QStringLiteral("type 1"));
    table->Last();
    ShowAndAddLogScr(QStringLiteral("type 5"), QStringLiteral("message 5"));
    EXPECT_EQ(lineNumber(), 5);
    EXPECT_EQ(F_LogScrF->sDBMemo1->toPlainText(), QStringLiteral("message 5"));
    EXPECT_TRUE(F_LogScrF->sDBMemo1->isReadOnly());
}

TEST_F(LogScr, EmptyingRestartsTheNumbering)
{
    ShowAndAddLogScr(QStringLiteral("a"), QStringLiteral("1"));
    ShowAndAddLogScr(QStringLiteral("b"), QStringLiteral("2"));
    F_LogScrF->BtnCRSTFYT->click();
    EXPECT_EQ(F_LogScrF->Log_M->RecordCount(), 0);
    EXPECT_EQ(F_LogScrF->sDBMemo1->toPlainText(), QString());
    ShowAndAddLogScr(QStringLiteral("c"), QStringLiteral("3"));
    EXPECT_EQ(lineNumber(), 1);
}

// "Temizle" shows its picture (the library's own, drawn for it) beside its text, until an image list with
// picture 293 gives another.
TEST_F(LogScr, TheEmptyingButtonShowsItsPicture)
{
    ShowAndAddLogScr(QStringLiteral("Bilgi"), QStringLiteral("first message"));
    ASSERT_TRUE(F_LogScrF);
    TsBitBtnQO* button = F_LogScrF->BtnCRSTFYT;
    EXPECT_EQ(button->text(), QStringLiteral("Temizle"));
    ASSERT_FALSE(button->icon().isNull());
    const QImage picture = button->icon().pixmap(button->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), QSize(32, 32));
    int opaque = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 200) {
                ++opaque;
                colours.insert(picture.pixel(x, y));
            }
    EXPECT_GT(opaque, 100);
    EXPECT_GT(colours.size(), 2);
}

TEST_F(LogScr, ClosingFreesTheWindowAndTheNextLineOpensANewOne)
{
    ShowAndAddLogScr(QStringLiteral("a"), QStringLiteral("1"));
    QPointer<TF_LogScrF> first = F_LogScrF;
    first->Close();
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return first.isNull(); }, 5000));
    EXPECT_EQ(F_LogScrF, nullptr);
    ShowAndAddLogScr(QStringLiteral("b"), QStringLiteral("2"));
    ASSERT_TRUE(F_LogScrF);
    EXPECT_EQ(F_LogScrF->Log_M->RecordCount(), 1);
    EXPECT_EQ(lineNumber(), 1);
}

TEST_F(LogScr, TwoCallersWriteIntoTheSameWindow)
{
    const auto callerA = [] { ShowAndAddLogScr(QStringLiteral("A"), QStringLiteral("from A")); };
    const auto callerB = [] { ShowAndAddLogScr(QStringLiteral("B"), QStringLiteral("from B")); };
    callerA();
    TF_LogScrF* window = F_LogScrF;
    callerB();
    EXPECT_EQ(F_LogScrF, window);
    EXPECT_EQ(window->Log_M->RecordCount(), 2);
    EXPECT_EQ(lineType(), QStringLiteral("B"));
}

TEST_F(LogScr, TheSplitterCollapsesAndRestoresTheMessageBox)
{
    ShowAndAddLogScr(QStringLiteral("a"), QStringLiteral("1"));
    TQoSplitter* splitter = F_LogScrF->QoSplitter1;
    ASSERT_EQ(splitter->Neighbour(), F_LogScrF->sGroupBox1);
    EXPECT_EQ(F_LogScrF->sGroupBox1->height(), 192);
    QTest::mouseDClick(splitter, Qt::LeftButton, Qt::NoModifier, splitter->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(F_LogScrF->sGroupBox1->height(), splitter->HideMinSize);
    QTest::mouseDClick(splitter, Qt::LeftButton, Qt::NoModifier, splitter->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(F_LogScrF->sGroupBox1->height(), 192);
}

TEST(DBMemo, ShowsAndWritesItsField)
{
    TMemoryDataSet table;
    auto* field = new TMemoField(&table);
    field->SetFieldName(QStringLiteral("NOTE"));
    field->SetDataSet(&table);
    table.Open();
    table.Append();
    field->SetAsString(QStringLiteral("line 1\nline 2"));
    table.Post();
    TDataSource source;
    source.SetDataSet(&table);
    TsDBMemo memo;
    memo.SetDataSource(&source);
    memo.SetDataField(QStringLiteral("NOTE"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("line 1\nline 2"));
    table.Edit();
    memo.SetText(QStringLiteral("changed"));
    memo.DataLink()->Modified();
    table.Post();
    EXPECT_EQ(field->AsString(), QStringLiteral("changed"));
    memo.SetReadOnly(true);
    table.Edit();
    EXPECT_TRUE(memo.isReadOnly()) << "a read-only memo stays read-only while editing";
    table.Cancel();
}

} // namespace
