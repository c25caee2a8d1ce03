#include "DataSourceModel.h"

#include "DataSet.h"
#include "DataSource.h"
#include "Exceptions.h"

#include <QItemSelectionModel>

namespace db {

class DataSourceModel::Link : public TDataLink {
public:
    explicit Link(DataSourceModel* Model) : FModel(Model) {}

protected:
    void ActiveChanged() override { FModel->rebuild(); }
    void LayoutChanged() override { FModel->rebuild(); }
    void DataSetChanged() override { FModel->refreshContents(); }
    void DataSetScrolled(int) override { FModel->followCursor(); }
    void RecordChanged(TField*) override { FModel->refreshRecord(); }
    void RowsFetched(int) override { FModel->rowsFetched(); }

private:
    DataSourceModel* FModel;
};

DataSourceModel::DataSourceModel(QObject* Parent) : QAbstractTableModel(Parent), FLink(std::make_unique<Link>(this)) {}

DataSourceModel::~DataSourceModel()
{
    FLink->SetDataSource(nullptr);
}

TDataSource* DataSourceModel::dataSource() const
{
    return FLink->DataSource();
}

void DataSourceModel::setDataSource(TDataSource* Source)
{
    FLink->SetDataSource(Source);
    rebuild();
}

TDataSet* DataSourceModel::dataSet() const
{
    return FLink->Active() ? FLink->DataSet() : nullptr;
}

void DataSourceModel::setSelectionModel(QItemSelectionModel* Selection)
{
    if (FSelectionConnection)
        disconnect(FSelectionConnection);
    FSelection = Selection;
    if (Selection)
        FSelectionConnection = connect(Selection, &QItemSelectionModel::currentRowChanged, this,
                                       [this](const QModelIndex& current, const QModelIndex&) { currentRowChanged(current); });
    followCursor();
}

TField* DataSourceModel::fieldAt(int Column) const
{
    return Column >= 0 && Column < int(FColumns.size()) ? FColumns[std::size_t(Column)] : nullptr;
}

int DataSourceModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FRows;
}

int DataSourceModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : int(FColumns.size());
}

QVariant DataSourceModel::data(const QModelIndex& Index, int Role) const
{
    TDataSet* ds = dataSet();
    TField* field = fieldAt(Index.column());
    if (!ds || !field || !Index.isValid() || Index.row() >= ds->rowCount())
        return {};
    switch (Role) {
    case Qt::DisplayRole:
        return ds->displayTextAt(Index.row(), field);
    case Qt::EditRole:
        return ds->valueAt(Index.row(), field);
    case Qt::TextAlignmentRole:
        switch (field->Alignment()) {
        case taRightJustify:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case taCenter:
            return int(Qt::AlignCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return {};
    }
}

QVariant DataSourceModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole) {
        if (TField* f = fieldAt(Section))
            return f->DisplayLabel();
        return {};
    }
    return QAbstractTableModel::headerData(Section, Orientation, Role);
}

bool DataSourceModel::canFetchMore(const QModelIndex& Parent) const
{
    TDataSet* ds = dataSet();
    return !Parent.isValid() && ds && ds->canFetchMore();
}

void DataSourceModel::fetchMore(const QModelIndex& Parent)
{
    TDataSet* ds = dataSet();
    if (Parent.isValid() || !ds)
        return;
    try {
        ds->fetchMore();
    } catch (const std::exception& e) {
        if (!ApplicationHandleException(e))
            throw;
    }
}

void DataSourceModel::rowsFetched()
{
    TDataSet* ds = dataSet();
    const int rows = ds ? ds->rowCount() : 0;
    if (rows <= FRows)
        return; // a change of the view follows with its own notification
    beginInsertRows(QModelIndex(), FRows, rows - 1);
    FRows = rows;
    endInsertRows();
}

void DataSourceModel::rebuild()
{
    beginResetModel();
    FColumns.clear();
    FRows = 0;
    if (TDataSet* ds = dataSet()) {
        for (TField* f : ds->Fields())
            if (f->Visible())
                FColumns.push_back(f);
        FRows = ds->rowCount();
    }
    endResetModel();
    followCursor();
}

void DataSourceModel::refreshContents()
{
    TDataSet* ds = dataSet();
    const int rows = ds ? ds->rowCount() : 0;
    if (rows != FRows) {
        beginResetModel();
        FRows = rows;
        endResetModel();
    } else if (FRows > 0 && !FColumns.empty()) {
        emit dataChanged(index(0, 0), index(FRows - 1, int(FColumns.size()) - 1));
    }
    followCursor();
}

void DataSourceModel::refreshRecord()
{
    TDataSet* ds = dataSet();
    if (!ds || FColumns.empty())
        return;
    const int row = ds->currentRow();
    if (row >= 0 && row < FRows)
        emit dataChanged(index(row, 0), index(row, int(FColumns.size()) - 1));
}

void DataSourceModel::followCursor()
{
    if (!FSelection || FSyncing)
        return;
    TDataSet* ds = dataSet();
    const int row = ds ? ds->currentRow() : -1;
    const QModelIndex current = FSelection->currentIndex();
    if (row < 0 || row >= FRows || FColumns.empty()) {
        if (current.isValid()) {
            FSyncing = true;
            FSelection->clearCurrentIndex();
            FSyncing = false;
        }
        return;
    }
    if (current.isValid() && current.row() == row)
        return;
    const int column = current.isValid() ? current.column() : 0;
    FSyncing = true;
    FSelection->setCurrentIndex(index(row, std::min(column, int(FColumns.size()) - 1)),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FSyncing = false;
}

void DataSourceModel::currentRowChanged(const QModelIndex& Current)
{
    if (FSyncing || !Current.isValid())
        return;
    TDataSet* ds = dataSet();
    if (!ds || Current.row() == ds->currentRow())
        return;
    FSyncing = true;
    try {
        ds->SetRecNo(Current.row() + 1);
    } catch (const std::exception& e) {
        FSyncing = false;
        followCursor();
        if (!ApplicationHandleException(e))
            throw;
        return;
    }
    FSyncing = false;
    followCursor();
}

} // namespace db
