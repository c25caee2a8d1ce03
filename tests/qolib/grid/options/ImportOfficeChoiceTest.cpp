// The office the option form's import panel offers at first: the one this machine has (the bridge, its script
// and the office program where the bridge looks for it), unless the user chose one before.

#include "GridOptionsFixture.h"

#include "K_QoRxDBGridGenelU.h"

#include "Buttons.h"
#include "IniFiles.h"
#include "Menus.h"
#include "ModalFormWatch.h"
#include "OfficeBridge.h"
#include "QoExcel.h"

#include <QDir>

#include <optional>

using grid_options::GridForm;

namespace {

// The office the import panel offers for F's grid when it opens (its item and the component's kind), with
// StoredChoice kept in the grids' settings by a former import.
std::pair<int, TExcelTuru> offeredOffice(GridForm& F, std::optional<int> StoredChoice = {})
{
    if (StoredChoice) {
        QDir().mkpath(F.genel.IniDizini());
        TMemIniFile ini(F.genel.IniDizini() + QStringLiteral("GlbGridSettings.ini"));
        ini.WriteInteger(QString(), QStringLiteral("EXCELDEN_AKTARIM_TURU"), *StoredChoice);
        ini.UpdateFile();
    }
    TQoRxDBGridPopup popup;
    popup.SetComponent(&F.genel);
    TK_QoRxDBGridGenelF* options = TK_QoRxDBGridGenelF::Instance();
    options->PopupGrid->SetPopupComponent(F.grid);
    std::pair<int, TExcelTuru> seen{-1, MSExcel};
    testing_support::ModalFormWatch watch([&](QWidget*) {
        seen = {options->RadioGroupExcelTypeItemIndex(), options->QoExcel1->ExcelTuru()};
        options->sBitBtnQO3->click();
    });
    options->ExceldenAktar1Click(options->ExceldenAktar1);
    EXPECT_TRUE(watch.answered());
    return seen;
}

} // namespace

TEST(ImportOfficeChoice, WithoutAChoiceThePanelOffersTheOfficeTheMachineHas)
{
    const struct {
        const char* name;
        bool officeThere; // the office program where the bridge looks for it (else a path to nothing)
        std::optional<int> stored;
        std::pair<int, TExcelTuru> offered;
    } table[] = {
        {"the machine's office", true, {}, {1, OOExcel}},
        {"a machine without an office", false, {}, {0, MSExcel}},
        {"the user's choice", true, 0, {0, MSExcel}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        GridForm f;
        // The bridge's script beside the program, as the program is delivered.
        QDir().mkpath(f.programFolder() + QStringLiteral("officebridge"));
        testing_support::writeBytes(f.programFolder() + QStringLiteral("officebridge/officebridge.py"), "");
        qo::OfficeBridge::setOfficeProgramForTests(row.officeThere ? QString() : f.dir.file(QStringLiteral("yok/soffice")));
        EXPECT_EQ(qo::OfficeBridge::officeInstalled(), row.officeThere);
        EXPECT_EQ(offeredOffice(f, row.stored), row.offered);
        qo::OfficeBridge::setOfficeProgramForTests(QString());
    }
}
