// The option form's export entries: the grid's spreadsheet text, HTML and XML exports.

#include "K_QoRxDBGridGenelU.h"

#include "Application.h"
#include "Menus.h"
#include "QORXDBGrid.h"
#include "QoGenelFolders.h"
#include "QoGenelU.h"

QString TK_QoRxDBGridGenelF::ExportFileBase() const
{
    TQoGenelCmp* genel = QoGenel();
    return (genel ? genel->TempDizini() : qo::TempDizini(QString())) + QStringLiteral("Temp");
}

void TK_QoRxDBGridGenelF::ExceleAktar1Click(QObject* Sender)
{
    ui::RunSlot([this, Sender] {
        TQORXDBGrid* grid = GetQoRxDbGrid();
        TQoRxDBGridPopup* popup = QoRxDBGridPopup();
        if (popup && popup->OnExceleAktar)
            popup->OnExceleAktar(popup, grid, popup->ExcelSifreStr);
        if (grid)
            grid->ExcelAktar(ExportFileBase(), 0, Sender == OpenOfficeAktar1 ? 3 : 1,
                             popup ? popup->ExcelSifreStr : QString());
    });
}

void TK_QoRxDBGridGenelF::HTMLyeAktar1Click(QObject*)
{
    ui::RunSlot([this] {
        if (TQORXDBGrid* grid = GetQoRxDbGrid())
            grid->HTMLAktar(ExportFileBase());
    });
}

void TK_QoRxDBGridGenelF::XMLAktar1Click(QObject*)
{
    ui::RunSlot([this] {
        if (TQORXDBGrid* grid = GetQoRxDbGrid())
            grid->ExportToXML(ExportFileBase());
    });
}
