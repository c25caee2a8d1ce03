#pragma once
// The editors' refusal of text their database cannot store (a character outside its code page): the post would
// refuse it anyway, but the user is told at the field, in the editor's words, with what was typed kept.

#include <QString>
#include <QStringList>

class QWidget;
class TDataSet;

namespace app {

// Checks the text fields of DataSet's current record (but those named in Skip, stored otherwise, such as a
// password kept enciphered). At the first holding a character the database cannot store, tells the user
// "\"<caption>\" alanındaki \"<character>\" karakteri veritabanına kaydedilemez." at the control of Form bound to
// that field (the caption is the text of the label beside it, else the field's display name) and raises the
// silent abort. Does nothing when every text fits. User-interface thread.
void RefuseUnstorableText(TDataSet& DataSet, QWidget& Form, const QStringList& Skip = {});

// "\"<caption>\" alanı en fazla <most> karakter olabilir.": a text longer than its field takes.
QString TooLongFieldText(const QString& Caption, int Most);

// Refuses the password in the field Plain of DataSet's current record when its stored text (EncryptToBase64)
// would not fit the field Cipher: a cipher cut to its column could never be read again. Tells the user
// TooLongFieldText at the control of Form bound to Plain (named as RefuseUnstorableText names it), with the
// characters of the password's longest beginning that fits, and raises the silent abort. User-interface thread.
void RefuseUnstorablePassword(TDataSet& DataSet, QWidget& Form, const QString& Plain, const QString& Cipher);

} // namespace app
