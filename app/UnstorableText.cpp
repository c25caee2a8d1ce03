#include "UnstorableText.h"

#include "AnaFormU.h"
#include "Crypto.h"
#include "DBTypes.h"
#include "DataSet.h"
#include "Field.h"
#include "QoGenelU.h"

#include <QLabel>
#include <QVariant>

namespace app {
namespace {

// The control of Form bound to Field, a shown one first.
QWidget* controlOf(QWidget& Form, const TField& Field)
{
    QWidget* hidden = nullptr;
    for (QWidget* w : Form.findChildren<QWidget*>()) {
        if (w->property("DataField").toString().compare(Field.FieldName(), Qt::CaseInsensitive) != 0)
            continue;
        if (w->isVisibleTo(&Form))
            return w;
        if (!hidden)
            hidden = w;
    }
    return hidden;
}

// The label naming Control: its buddy, else the nearest label left of it on its row in the same parent.
QString captionOf(QWidget* Control)
{
    if (!Control)
        return QString();
    QLabel* beside = nullptr;
    for (QLabel* l : Control->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (l->buddy() == Control)
            return l->text();
        const QRect r = l->geometry();
        const QRect c = Control->geometry();
        if (r.right() <= c.left() && r.bottom() >= c.top() && r.top() <= c.bottom() &&
            (!beside || r.right() > beside->geometry().right()))
            beside = l;
    }
    return beside ? beside->text() : QString();
}

// The name the user knows Field by on Form: the label of its control, else its display name.
QString fieldCaption(QWidget* Control, const TField& Field)
{
    QString caption = captionOf(Control);
    caption.remove(u'&');
    return caption.isEmpty() ? Field.DisplayName() : caption;
}

} // namespace

void RefuseUnstorableText(TDataSet& DataSet, QWidget& Form, const QStringList& Skip)
{
    for (TField* field : DataSet.Fields()) {
        if (field->FieldKind() != fkData || Skip.contains(field->FieldName(), Qt::CaseInsensitive))
            continue;
        const QVariant value = field->Value();
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString lacking = DataSet.UnstorableCharacter(field, value.toString());
        if (lacking.isEmpty())
            continue;
        QWidget* control = controlOf(Form, *field);
        QoGenel->MesajBilgiExit(true, db::UnstorableFieldText(fieldCaption(control, *field), lacking), 1, control);
    }
}

QString TooLongFieldText(const QString& Caption, int Most)
{
    return QStringLiteral("\"%1\" alanı en fazla %2 karakter olabilir.").arg(Caption).arg(Most);
}

void RefuseUnstorablePassword(TDataSet& DataSet, QWidget& Form, const QString& Plain, const QString& Cipher)
{
    const TField* plain = DataSet.FieldByName(Plain);
    const QString password = plain->AsString();
    const int size = DataSet.FieldByName(Cipher)->Size();
    if (size <= 0 || EncryptToBase64(password).size() <= size)
        return;
    QWidget* control = controlOf(Form, *plain);
    QoGenel->MesajBilgiExit(true, TooLongFieldText(fieldCaption(control, *plain), StorablePasswordCharacters(password, size)),
                            1, control);
}

} // namespace app
