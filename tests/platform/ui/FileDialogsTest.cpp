// The folder picker and the open dialog: Qt's own dialog run modally and driven offscreen, what a pick and
// a cancel leave in the component, and the class library's filter notation turned into Qt's.

#include "FileDialogSupport.h"
#include "FileDialogs.h"
#include "ModalFormWatch.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Runs Execute while the next file dialog gets Answer from its own event loop; gives Execute's result.
bool executeAnswering(const std::function<bool()>& Execute, const std::function<void(QFileDialog&)>& Answer)
{
    testing_support::ModalFormWatch watch([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
                                          [&](QWidget* Form) { Answer(*qobject_cast<QFileDialog*>(Form)); }, 10000);
    const bool chosen = Execute();
    EXPECT_TRUE(watch.answered());
    return chosen;
}

} // namespace

TEST(FileDialogs, TheFolderPickerGivesThePickedFolderAndKeepsItOnCancel)
{
    testing_support::TempDir root;
    const QString first = root.file("birinci klasör");
    const QString second = root.file("ikinci");
    QDir().mkpath(first);
    QDir().mkpath(second);
    TJvSelectDirectory picker;

    EXPECT_TRUE(executeAnswering([&] { return picker.Execute(); },
                                 [&](QFileDialog& D) {
                                     EXPECT_TRUE(D.testOption(QFileDialog::DontUseNativeDialog));
                                     EXPECT_EQ(D.fileMode(), QFileDialog::Directory);
                                     D.setDirectory(first);
                                     static_cast<QDialog&>(D).accept();
                                 }));
    EXPECT_EQ(picker.Directory(), first);

    // The next run opens where the last pick was; a cancel keeps that pick.
    EXPECT_FALSE(executeAnswering([&] { return picker.Execute(); },
                                  [&](QFileDialog& D) {
                                      EXPECT_EQ(D.directory().absolutePath(), first);
                                      D.reject();
                                  }));
    EXPECT_EQ(picker.Directory(), first);
}

TEST(FileDialogs, TheOpenDialogTakesAnyTypedNameAndKeepsTheLastOnCancel)
{
    testing_support::TempDir root;
    testing_support::writeBytes(root.file("var.fdb"), "x");
    TOpenDialog dialog;
    dialog.SetFilter(QStringLiteral("Firebird Veritabanı Dosyaları (*.fdb)|*.fdb"));

    for (const QString& name : {root.file("var.fdb"), root.file("yok.fdb")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(executeAnswering([&] { return dialog.Execute(); },
                                     [&](QFileDialog& D) {
                                         EXPECT_TRUE(D.testOption(QFileDialog::DontUseNativeDialog));
                                         EXPECT_EQ(D.acceptMode(), QFileDialog::AcceptOpen);
                                         EXPECT_EQ(D.nameFilters(),
                                                   QStringList{"Firebird Veritabanı Dosyaları (*.fdb)"});
                                         testing_support::typeFileNameAndAccept(D, name);
                                     }));
        EXPECT_EQ(dialog.FileName(), name);
    }
    EXPECT_FALSE(executeAnswering([&] { return dialog.Execute(); }, [](QFileDialog& D) { D.reject(); }));
    EXPECT_EQ(dialog.FileName(), root.file("yok.fdb"));
}

TEST(FileDialogs, TheSaveDialogAsksInSaveModeAndKeepsTheNameOnCancel)
{
    testing_support::TempDir root;
    TSaveDialog dialog;
    dialog.SetFilter(QStringLiteral("PDF (*.pdf)|*.pdf|CSV (*.csv)|*.csv"));
    EXPECT_TRUE(executeAnswering([&] { return dialog.Execute(); },
                                 [&](QFileDialog& D) {
                                     EXPECT_TRUE(D.testOption(QFileDialog::DontUseNativeDialog));
                                     EXPECT_EQ(D.acceptMode(), QFileDialog::AcceptSave);
                                     EXPECT_EQ(D.nameFilters(), (QStringList{"PDF (*.pdf)", "CSV (*.csv)"}));
                                     testing_support::typeFileNameAndAccept(D, root.file("liste.csv"));
                                 }));
    EXPECT_EQ(dialog.FileName(), root.file("liste.csv"));
    EXPECT_FALSE(executeAnswering([&] { return dialog.Execute(); }, [](QFileDialog& D) { D.reject(); }));
    EXPECT_EQ(dialog.FileName(), root.file("liste.csv"));
}

TEST(FileDialogs, FiltersBecomeQtNameFilters)
{
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"Firebird Veritabanı Dosyaları (*.fdb)|*.fdb", {"Firebird Veritabanı Dosyaları (*.fdb)"}},
        {"Yedekler|*.fbk;*.gbk|Tüm dosyalar (*.*)|*.*", {"Yedekler (*.fbk *.gbk)", "Tüm dosyalar (*.*)"}},
        {"Metin (*.txt)|*.log", {"Metin (*.txt) (*.log)"}},
        {"|*.fdb", {"*.fdb"}},
        {"Hepsi", {"Hepsi (*)"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(TOpenDialog::NameFilters(QString::fromUtf8(c.filter)), c.expected);
    }
}
