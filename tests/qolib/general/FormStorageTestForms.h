#pragma once
// Forms whose placement and edit text a form storage keeps.

#include "Edits.h"
#include "Forms.h"
#include "JvFormStorage.h"

#include <QVBoxLayout>

// A form with an edit and a form storage that keeps the edit's text (and no ini storage of its own).
class TK_TestF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_TestF(QObject* AOwner = nullptr) : TForm(AOwner)
    {
        auto* layout = new QVBoxLayout(this);
        Edit1 = new TCustomEdit(this);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        layout->addWidget(Edit1);
        Storage = new TJvFormStorage(this);
        Storage->setObjectName(QStringLiteral("JvFormStorage1"));
        Storage->SetStoredProps({QStringLiteral("Edit1.Text")});
        if (WithOwnIni) {
            OwnIni = new TJvAppIniFileStorage(this);
            OwnIni->setObjectName(QStringLiteral("OwnIni"));
            Storage->SetAppStorage(OwnIni);
        }
        if (NameTaken) {
            auto* taken = new QObject(this);
            taken->setObjectName(QStringLiteral("JvAppIniFileStorage1"));
        }
    }
    static inline bool WithOwnIni = false;
    static inline bool NameTaken = false;
    TCustomEdit* Edit1;
    TJvFormStorage* Storage;
    TJvAppIniFileStorage* OwnIni = nullptr;
};
