#pragma once
// The editors' refusal of text their database cannot store (a character outside its code page): the post would
// refuse it anyway, but the user is told at the field, in the editor's words, with what was typed kept.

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

} // namespace app
