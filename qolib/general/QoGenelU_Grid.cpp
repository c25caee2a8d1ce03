// Grid helpers: columns by field name, the rights on the audit columns, sizing for the rows, title-click
// sorting, the point under the current cell, the full-screen grid, list fields through the dual-list
// dialog and spreadsheet column letters.

#include "QoGenelGrid.h"
#include "QoGenelU.h"

#include "ClassRegistry.h"
#include "DataSet.h"
#include "Field.h"
#include "Forms.h"
#include "JvDBGrid.h"
#include "PageControl.h"
#include "QoAdQuery.h"
#include "QoDualListDialog.h"
#include "QoIBQuery.h"
#include "SysUtils.h"
#include "TypInfo.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaObject>

namespace {

// The visibility the grid's user layout allows for a field shown again (true for a grid that does not say).
bool userColVisible(TJvDBGrid* Grid, const QString& FieldName)
{
    bool allowed = true;
    const int method = Grid->metaObject()->indexOfMethod("GetUserColVisible(QString)");
    if (method >= 0)
        Grid->metaObject()->method(method).invoke(Grid, Qt::DirectConnection, Q_RETURN_ARG(bool, allowed),
                                                  Q_ARG(QString, FieldName));
    return allowed;
}

QString unquoted(const QString& Origin)
{
    return QString(Origin).remove(u'"');
}

} // namespace

namespace qo {

TColumn* GriddeAlanBulCol(const TJvDBGrid* Grid, const QString& FieldName)
{
    for (int i = 0; Grid && i < Grid->Columns()->Count(); ++i)
        if (Grid->Columns()->Items(i)->FieldName() == FieldName)
            return Grid->Columns()->Items(i);
    return nullptr;
}

int GriddeAlanBulIndex(const TJvDBGrid* Grid, const QString& FieldName, bool VisibleControl)
{
    for (int i = 0; Grid && i < Grid->Columns()->Count(); ++i) {
        const TColumn* column = Grid->Columns()->Items(i);
        if (column->FieldName() == FieldName && (!VisibleControl || column->Visible()))
            return i;
    }
    return -1;
}

void GriddeAlanSakla(TJvDBGrid* Grid, const QString& Alan, bool Vsb)
{
    if (TColumn* column = GriddeAlanBulCol(Grid, Alan))
        column->SetVisible(Vsb && userColVisible(Grid, Alan));
}

void GriddeAlanSaklaA(TJvDBGrid* Grid, const QStringList& Alan, bool Vsb)
{
    for (int i = 0; Grid && i < Grid->Columns()->Count(); ++i) {
        TColumn* column = Grid->Columns()->Items(i);
        if (Alan.contains(column->FieldName()))
            column->SetVisible(Vsb && userColVisible(Grid, column->FieldName()));
    }
}

void GriddeAlanSil(TJvDBGrid* Grid, const QStringList& Alan)
{
    for (int i = Grid ? Grid->Columns()->Count() - 1 : -1; i >= 0; --i)
        if (TColumn* column = Grid->Columns()->Items(i); Alan.contains(column->FieldName()))
            delete column;
}

QStringList AuditColumns()
{
    return {QStringLiteral("KAYDEDEN"), QStringLiteral("KAYIT_TARIHI"), QStringLiteral("DEGISTIREN"),
            QStringLiteral("DEGISTIRME_TARIHI")};
}

void FFormYetkiliDuzenle(QWidget* TabSheet, TJvDBGrid* Grid, bool KaydDegs, bool VTIslem, bool Remove)
{
    if (auto* sheet = qobject_cast<TsTabSheet*>(TabSheet))
        sheet->SetTabVisible(KaydDegs);
    if (!KaydDegs && Grid) {
        if (Remove)
            GriddeAlanSil(Grid, AuditColumns());
        else
            GriddeAlanSaklaA(Grid, AuditColumns(), false);
    }
    if (!TabSheet)
        return;
    const QWidget* form = TabSheet->window();
    for (QWidget* control : form->findChildren<QWidget*>()) {
        const QString name = control->objectName();
        for (const char* governed : {"CheckSHOWDELETE", "QoBtnYET1", "QoBtnYET2"})
            if (name.compare(QLatin1String(governed), Qt::CaseInsensitive) == 0)
                control->setVisible(VTIslem);
    }
}

void GridParentYukseklikAyarla(TJvDBGrid* Grid, bool ParentVar, int EkDeger, int MaxHeight)
{
    if (!Grid)
        return;
    TDataSet* ds = Grid->DataSet();
    if (ds && ds->Active() && (dynamic_cast<TQoAdQuery*>(ds) || dynamic_cast<TQoIBQuery*>(ds))) {
        TDataSource* source = Grid->DataSource();
        source->SetEnabled(false);
        ds->FetchAll();
        source->SetEnabled(true);
    }
    const int records = ds && ds->Active() ? ds->RecordCount() : 0;
    const int rows = records > 0 ? records + 1 : 2;
    int height = (Grid->RowsHeight() + 1) * rows + EkDeger + 15;
    QWidget* target = Grid;
    if (ParentVar && Grid->parentWidget()) {
        target = Grid->parentWidget();
        height += Grid->y();
    }
    if (MaxHeight > 0)
        height = std::min(height, MaxHeight);
    target->resize(target->width(), height);
}

void GridTitleClick(TDataSet* DataSet, QObject* Combo, TField* Field, QAction* Filtrele)
{
    if (!Combo || !Field)
        return;
    const QStringList entries = ui::GetPropValue(Combo, QStringLiteral("FieldList")).toStringList();
    const auto indexOf = [&entries](const QString& Entry) {
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].compare(Entry, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const QString origin = unquoted(Field->Origin());
    const int remembered = ui::GetPropValue(Combo, QStringLiteral("ItemIndex")).toInt();
    int selected = indexOf(origin);
    if (selected == 0 && origin.isEmpty() && Field->FieldName().endsWith(QStringLiteral("_C")) && DataSet) {
        const QString plain = Field->FieldName().chopped(2);
        if (TField* base = DataSet->FindField(plain))
            selected = indexOf(unquoted(base->Origin()));
    }
    ui::SetPropValue(Combo, QStringLiteral("ItemIndex"), selected);
    if (indexOf(origin) >= 0 && Filtrele && selected != remembered)
        Filtrele->trigger();
}

QPoint GridXY(const TJvDBGrid* Grid, bool ScreenPosition)
{
    if (!Grid)
        return {};
    // The cell in the grid widget's coordinates: the title row and the indicator lie before it.
    const QRect cell = Grid->visualRect(Grid->currentIndex()).translated(Grid->viewport()->pos());
    const QPoint offset(cell.left() + 2, cell.top() + Grid->RowsHeight() + 2);
    return ScreenPosition ? Grid->mapToGlobal(QPoint(0, 0)) + offset : Grid->pos() + offset;
}

void GridPickListAutoPopup(QWidget* Form)
{
    QWidget* active = Form ? Form->focusWidget() : nullptr;
    if (!active)
        return;
    QCoreApplication::postEvent(active, new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier));
    // After the F2: the editor it opened has the focus by then.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (QWidget* focused = QApplication::focusWidget()) {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
                QApplication::sendEvent(focused, &down);
                QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::AltModifier);
                QApplication::sendEvent(focused, &up);
            }
        },
        Qt::QueuedConnection);
}

QString GridCollNameBul(int ACollIndex)
{
    QString letters;
    for (int n = ACollIndex; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace qo

// ---------------------------------------------------------------- the component's methods

TColumn* TQoGenelCmp::GriddeAlanBulCol(TJvDBGrid* Grid, const QString& FieldName) const
{
    return qo::GriddeAlanBulCol(Grid, FieldName);
}

int TQoGenelCmp::GriddeAlanBulIndex(TJvDBGrid* Grid, const QString& FieldName, bool VisibleControl) const
{
    return qo::GriddeAlanBulIndex(Grid, FieldName, VisibleControl);
}

void TQoGenelCmp::GriddeAlanSakla(TJvDBGrid* Grid, const QString& Alan, bool Vsb) const
{
    qo::GriddeAlanSakla(Grid, Alan, Vsb);
}

void TQoGenelCmp::GriddeAlanSaklaA(TJvDBGrid* Grid, const QStringList& Alan, bool Vsb) const
{
    qo::GriddeAlanSaklaA(Grid, Alan, Vsb);
}

void TQoGenelCmp::GriddeAlanSil(TJvDBGrid* Grid, const QStringList& Alan) const
{
    qo::GriddeAlanSil(Grid, Alan);
}

void TQoGenelCmp::FFormYetkiliDuzenle(QWidget* TabSheet, TJvDBGrid* Grid) const
{
    qo::FFormYetkiliDuzenle(TabSheet, Grid, Yetki_KaydDegs, Yetki_VT_Islem, false);
}

void TQoGenelCmp::FFormYetkiliDuzenleA(QWidget* TabSheet, TJvDBGrid* Grid) const
{
    qo::FFormYetkiliDuzenle(TabSheet, Grid, Yetki_KaydDegs, Yetki_VT_Islem, true);
}

void TQoGenelCmp::GridParentYukseklikAyarla(TJvDBGrid* Grid, bool ParentVar, int EkDeger, int MaxHeight) const
{
    qo::GridParentYukseklikAyarla(Grid, ParentVar, EkDeger, MaxHeight);
}

void TQoGenelCmp::GridTitleClick(TDataSet* DataSet, QObject* Combo, TField* Field, QAction* Filtrele) const
{
    qo::GridTitleClick(DataSet, Combo, Field, Filtrele);
}

QPoint TQoGenelCmp::GridXY(TJvDBGrid* Grid, bool ScreenPosition) const
{
    return qo::GridXY(Grid, ScreenPosition);
}

QString TQoGenelCmp::GridCollNameBul(int ACollIndex) const
{
    return qo::GridCollNameBul(ACollIndex);
}

void TQoGenelCmp::GridPickListAutoPopup(QWidget* Form) const
{
    qo::GridPickListAutoPopup(Form);
}

void TQoGenelCmp::GridTamEkran(QWidget* Grid)
{
    std::unique_ptr<TForm> form(ui::CreateForm(FindClass(QStringLiteral("TK_QoRXDBGridTamEkranF")), qApp));
    QMetaObject::invokeMethod(form.get(), "SetGrid", Qt::DirectConnection, Q_ARG(QObject*, Grid),
                              Q_ARG(QObject*, this));
    ControlDilYukle(form.get());
    form->ShowModal();
}

void TQoGenelCmp::DualListAyarla(const QStringList& SourceList, TField* DBField, const QString& BlockName,
                                 const QString& Title, const QString& SourceCaption, const QString& DestCaption)
{
    if (!DBField)
        return;
    TQoDualListDialog dialog(qApp);
    dialog.QoGenel = this;
    dialog.Title = Title;
    dialog.Label1Caption = SourceCaption;
    dialog.Label2Caption = DestCaption;
    dialog.Caption_BtnOK = _(QStringLiteral("Tamam"));
    dialog.Caption_BtnCnc = _(QStringLiteral("İptal"));
    dialog.SetList1(SourceList);
    const QString stored = BlockName.isEmpty() ? DBField->AsString() : BlobGetPart(DBField, BlockName);
    QStringList chosen = stored.split(u'|');
    // The text ends with a separator: the last part is no item.
    if (!chosen.isEmpty() && chosen.last().isEmpty())
        chosen.removeLast();
    dialog.SetList2(chosen);
    for (const QString& item : chosen)
        for (int i = dialog.List1()->Count() - 1; i >= 0; --i)
            if (AnsiSameText((*dialog.List1())[i], item))
                dialog.List1()->Delete(i);
    if (!dialog.Execute())
        return;
    QString joined;
    for (int i = 0; i < dialog.List2()->Count(); ++i)
        joined += (*dialog.List2())[i] + u'|';
    if (BlockName.isEmpty()) {
        DBField->DataSet()->Edit();
        DBField->SetAsString(joined);
    } else {
        BlobSetPart(DBField, BlockName, joined);
    }
}
