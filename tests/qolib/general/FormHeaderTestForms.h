#pragma once
// Forms that publish "QOFormHeaderAyarla", as a form that styles the headers loaded on forms does.

#include "Exceptions.h"
#include "Forms.h"
#include "QOFormHeader.h"

#include <QList>
#include <QPointer>

// A header named "QOFormHeader1" on Form.
inline TQOFormHeader* addTestHeader(QWidget* Form)
{
    auto* header = new TQOFormHeader(Form);
    header->setObjectName(QStringLiteral("QOFormHeader1"));
    return header;
}

// Its setter colours each header it receives and records it; with Throws set it raises instead.
class TK_HeaderStylerF : public TForm {
    Q_OBJECT
    Q_PROPERTY(TQOFormHeader* QOFormHeaderAyarla READ QOFormHeaderAyarla WRITE SetQOFormHeaderAyarla)
public:
    Q_INVOKABLE explicit TK_HeaderStylerF(QObject* AOwner = nullptr) : TForm(AOwner) {}
    TQOFormHeader* QOFormHeaderAyarla() const { return nullptr; }
    void SetQOFormHeaderAyarla(TQOFormHeader* Header)
    {
        if (Throws)
            throw EInvalidOperation(QStringLiteral("styling failed"));
        Header->SetStartColor(clRed);
        Received.append(Header);
    }
    static inline bool Throws = false;
    QList<QPointer<TQOFormHeader>> Received;
};

// A styler form that carries a header of its own (created with the form, so it gets Loaded).
class TK_HeaderOwnerF : public TK_HeaderStylerF {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_HeaderOwnerF(QObject* AOwner = nullptr) : TK_HeaderStylerF(AOwner), Header(addTestHeader(this)) {}
    TQOFormHeader* Header;
};

// A plain form with a header.
class TK_HeaderPlainF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_HeaderPlainF(QObject* AOwner = nullptr) : TForm(AOwner), Header(addTestHeader(this)) {}
    TQOFormHeader* Header;
};
