#include "FileDialogs.h"

#include "DialogParent.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>

namespace {

// A non-native dialog over the running modal window: Qt's own dialog takes input there and can be
// driven without a desktop.
void prepare(QFileDialog& Dialog)
{
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
}

// The columns of the detail view as wide as their titles need: Qt's widths are made for its English titles.
void fitColumnTitles(QFileDialog& Dialog)
{
    for (QHeaderView* header : Dialog.findChildren<QHeaderView*>()) {
        const QAbstractItemModel* model = header->model();
        if (!model || header->orientation() != Qt::Horizontal)
            continue;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int mark = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
        for (int section = 0; section < header->count(); ++section) {
            const QString title = model->headerData(section, Qt::Horizontal).toString();
            const int needed = header->fontMetrics().horizontalAdvance(title) + 2 * margin + mark + 2;
            if (header->sectionSize(section) < needed)
                header->resizeSection(section, needed);
        }
    }
}

// The dialog's first chosen name, or an empty text when it was cancelled.
QString runQtFileDialog(QFileDialog& Dialog)
{
    fitColumnTitles(Dialog);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return QString();
    return Dialog.selectedFiles().constFirst();
}

} // namespace

QString ui::NearestFolder(const QString& Path)
{
    if (Path.trimmed().isEmpty() || QFileInfo(Path).isRelative())
        return QString();
    for (QFileInfo at(QDir::cleanPath(Path));; at = QFileInfo(at.absolutePath())) {
        if (at.isDir())
            return at.absoluteFilePath();
        if (at.isRoot() || at.absolutePath() == at.absoluteFilePath())
            return QString();
    }
}

// ---------------------------------------------------------------- TJvSelectDirectory

TJvSelectDirectory::TJvSelectDirectory(QObject* AOwner) : QObject(AOwner) {}

bool TJvSelectDirectory::Execute()
{
    QFileDialog dialog(qo::dialogParent());
    prepare(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (const QString start = ui::NearestFolder(FDirectory); !start.isEmpty())
        dialog.setDirectory(start);
    const QString chosen = runQtFileDialog(dialog);
    if (chosen.isEmpty())
        return false;
    FDirectory = chosen;
    return true;
}

// ---------------------------------------------------------------- TOpenDialog and TSaveDialog

QStringList TFileDialogBase::NameFilters(const QString& Filter)
{
    QStringList filters;
    const QStringList parts = Filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString masks = i + 1 < parts.size() ? parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(' ')
                                             : QString();
        if (description.isEmpty() && masks.trimmed().isEmpty())
            continue;
        if (masks.trimmed().isEmpty())
            masks = QStringLiteral("*");
        const QString suffix = QStringLiteral("(%1)").arg(masks);
        if (description.isEmpty())
            filters << masks;
        else if (description.endsWith(suffix))
            filters << description;
        else
            filters << description + QLatin1Char(' ') + suffix;
    }
    return filters;
}

bool TFileDialogBase::run(bool Save)
{
    QFileDialog dialog(qo::dialogParent());
    prepare(dialog);
    dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // As the class library's open dialog by default, a typed name need not name an existing file.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!FFilter.isEmpty())
        dialog.setNameFilters(NameFilters(FFilter));
    if (!FFileName.isEmpty()) {
        if (const QString start = ui::NearestFolder(FFileName); !start.isEmpty())
            dialog.setDirectory(start);
        dialog.selectFile(FFileName);
    }
    const QString chosen = runQtFileDialog(dialog);
    if (chosen.isEmpty())
        return false;
    FFileName = chosen;
    return true;
}
