#pragma once
// DataSetWalk: what every walk of a dataset by the library (an export, a sum, a print, a graph report, a
// filter built from the picked rows, a search) holds for its life, so that the user finds the dataset as
// he left it: while it lives the dataset's linked controls hear nothing; when it ends the dataset is back on
// the record that was current (unless the walk stays where it ended) and every grid that shows the dataset
// has back the rows the user had picked. The picked rows come back once the controls are on again; under
// an outer DisableControls they come back before the outer EnableControls, which leaves them be as long as
// the number of rows stays. Any thread that owns the dataset; grids are looked for on the user-interface
// thread only (a dataset of another thread shows in none).

#include "DBTypes.h"

#include <QList>
#include <QPointer>

#include <vector>

class TDataSet;
class TJvDBGrid;

namespace ui {

class DataSetWalk {
public:
    // Remembers the current record and the picked rows of the grids that show DataSet, and disables its
    // controls. A null or closed dataset: the walk does nothing.
    explicit DataSetWalk(TDataSet* DataSet);
    // Goes back (unless done or Stay was called), enables the controls and gives the grids their rows.
    // Never throws.
    ~DataSetWalk();
    DataSetWalk(const DataSetWalk&) = delete;
    DataSetWalk& operator=(const DataSetWalk&) = delete;

    // Goes back to the record that was current now, while the controls are still off: a walk that takes the
    // dataset's scroll handlers off calls it before it hands them back. Never throws: a record that is gone
    // (or a dataset that closed) leaves the cursor where the walk left it.
    void GoBack();
    // The walk ends on the record it reached (a search that found its text): only the picked rows come back.
    void Stay() { FStay = true; }

private:
    struct PickedRows {
        QPointer<TJvDBGrid> Grid;
        std::vector<TBookmark> Rows;
    };

    QPointer<TDataSet> FDataSet;
    TBookmark FCurrent;
    QList<PickedRows> FPicked;
    bool FDisabled = false;
    bool FWentBack = false;
    bool FStay = false;
};

} // namespace ui
