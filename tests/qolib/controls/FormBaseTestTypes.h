#pragma once
// A base-form descendant that counts its hooks.

#include "QoFormBaseU.h"

class TK_FormBaseProbeF : public TQoFormBaseF {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_FormBaseProbeF(QObject* AOwner = nullptr) : TQoFormBaseF(AOwner) {}
    void DurumKoduChange() override { ++DurumKoduChanges; }
    void PrefixChange() override { ++PrefixChanges; }
    int DurumKoduChanges = 0;
    int PrefixChanges = 0;
};

#include "Edits.h"
#include "PageControl.h"
#include "Panel.h"

#include <QVBoxLayout>

// A form for run-time layouts: Panel1 (laid out) holding Edit1, Panel2, and a page control whose sheet
// TabSheet1 holds Edit2.
class TK_LayoutF : public TQoFormBaseF {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_LayoutF(QObject* AOwner = nullptr) : TQoFormBaseF(AOwner)
    {
        auto* layout = new QVBoxLayout(this);
        Panel1 = named(new TsPanel(this), "Panel1");
        auto* panelLayout = new QVBoxLayout(Panel1);
        Edit1 = named(new TCustomEdit(Panel1), "Edit1");
        panelLayout->addWidget(Edit1);
        Panel2 = named(new TsPanel(this), "Panel2");
        Pages = named(new TsPageControl(this), "PageControl1");
        Sheet = named(new TsTabSheet(Pages), "TabSheet1");
        Sheet->SetPageControl(Pages);
        Edit2 = named(new TCustomEdit(Sheet), "Edit2");
        layout->addWidget(Panel1);
        layout->addWidget(Panel2);
        layout->addWidget(Pages);
    }
    template <class T>
    static T* named(T* Control, const char* Name)
    {
        Control->setObjectName(QLatin1String(Name));
        return Control;
    }
    TsPanel* Panel1;
    TCustomEdit* Edit1;
    TsPanel* Panel2;
    TsPageControl* Pages;
    TsTabSheet* Sheet;
    TCustomEdit* Edit2;
};
