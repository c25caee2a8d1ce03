#pragma once
// db::DataSourceModel: a read-only table model over a data source for grids and views. Columns are the
// visible fields in field order (header: DisplayLabel), rows are the dataset's visible records as far as
// they are loaded (DisplayRole: DisplayText through OnGetText, EditRole: the value, TextAlignmentRole: the
// field's alignment). Painting reads rows without moving the cursor. While the dataset's cursor holds more
// rows, canFetchMore is true and fetchMore loads the next packet (views call it as they scroll to the
// end); rows the dataset loads for any reason join the model as inserted rows.
// With a selection model attached, the view's current row follows the dataset's cursor and a new
// current row chosen in the view moves the cursor (each move once: no loops). A move the dataset
// refuses (a failing post) puts the view back on the cursor and goes to the application's handler.

#include <QAbstractTableModel>
#include <QPointer>
#include <memory>
#include <vector>

class QItemSelectionModel;
class TDataSource;
class TDataSet;
class TField;

namespace db {

class DataSourceModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSourceModel(QObject* Parent = nullptr);
    ~DataSourceModel() override;

    TDataSource* dataSource() const;
    void setDataSource(TDataSource* Source);
    // Keeps Selection's current row and the cursor in step (nullptr detaches).
    void setSelectionModel(QItemSelectionModel* Selection);
    // The field shown in a column; nullptr outside the columns.
    TField* fieldAt(int Column) const;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& Parent) const override;
    // A failing fetch goes to the application's handler.
    void fetchMore(const QModelIndex& Parent) override;

private:
    class Link;
    friend class Link;
    TDataSet* dataSet() const;
    void rebuild();
    void refreshContents();
    void refreshRecord();
    void rowsFetched();
    void followCursor();
    void currentRowChanged(const QModelIndex& Current);

    std::unique_ptr<Link> FLink;
    std::vector<TField*> FColumns;
    int FRows = 0;
    QPointer<QItemSelectionModel> FSelection;
    QMetaObject::Connection FSelectionConnection;
    bool FSyncing = false;
};

} // namespace db
