#pragma once
// What the option form's spreadsheet import puts into a field for one cell. Numbers, dates and times come from
// the cells' values as the document holds them, whatever the office's locale shows; a text cell in such a
// column is read with the program's own separators (FormatSettings). Text columns take the cell as shown.

#include <QString>
#include <QVariant>

#include <optional>

class TField;
struct TQoExcelCell;

namespace qo::grid {

struct ImportedCell {
    enum TAction {
        Keep,    // the field keeps what appending gave it (an empty or blank cell)
        Assign,  // Value goes into the field
        Mismatch // the cell does not fit the field: the import stops
    };
    TAction Action = Keep;
    // Assign: a QString goes through the field's text conversion (SetAsString); any other value is of the
    // field's own kind (SetAsVariant).
    QVariant Value;
    // Mismatch of a text: the first character of it that the field's database cannot store, when that is why.
    QString Lacking;
};

// The cell Cell, shown as Shown, for Field. A number goes into an integer field only when it is whole and
// within the field's range (SMALLINT, INTEGER), into a
// decimal field rounded to its decimals and within its precision; a date or time only into a date or time
// field (a date into a time field, or a plain number into either, does not fit); a text longer than a string
// field's size, or holding a character the field's database cannot store, does not fit. Never throws.
ImportedCell ImportCellFor(const TQoExcelCell& Cell, const QString& Shown, const TField* Field);

// Text as a number written with FormatSettings' separators: a sign, digits (grouped in threes by the thousands
// separator, or not grouped), the decimal separator and decimals. Its plain decimal text ("-1234.5"), or
// nullopt for anything else (such as "12.5" under the Turkish settings).
std::optional<QString> LocalNumberText(const QString& Text);

} // namespace qo::grid
