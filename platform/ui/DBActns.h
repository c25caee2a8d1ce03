#pragma once
// The standard dataset actions: QActions bound to a data source that move or change its dataset and
// are enabled by its state, as the record navigator's buttons (ui::NavigateEnabled). The delete action
// asks nothing. User-interface thread, the dataset's thread.

#include "DBNavigator.h"

#include <QAction>

class TDataSetAction : public QAction {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
public:
    TDataSetAction(TNavigateBtn Kind, QObject* AOwner);

    TDataSource* DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource* Value);
    TNavigateBtn Kind() const { return FKind; }

private:
    void updateEnabled();

    TNavigateBtn FKind;
    ui::TStateDataLink FDataLink;
};

class TDataSetFirst : public TDataSetAction {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDataSetFirst(QObject* AOwner = nullptr) : TDataSetAction(nbFirst, AOwner) {}
};

class TDataSetPrior : public TDataSetAction {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDataSetPrior(QObject* AOwner = nullptr) : TDataSetAction(nbPrior, AOwner) {}
};

class TDataSetNext : public TDataSetAction {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDataSetNext(QObject* AOwner = nullptr) : TDataSetAction(nbNext, AOwner) {}
};

class TDataSetLast : public TDataSetAction {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDataSetLast(QObject* AOwner = nullptr) : TDataSetAction(nbLast, AOwner) {}
};

class TDataSetInsert : public TDataSetAction {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDataSetInsert(QObject* AOwner = nullptr) : TDataSetAction(nbInsert, AOwner) {}
};

class TDataSetDelete : public TDataSetAction {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDataSetDelete(QObject* AOwner = nullptr) : TDataSetAction(nbDelete, AOwner) {}
};

class TDataSetEdit : public TDataSetAction {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDataSetEdit(QObject* AOwner = nullptr) : TDataSetAction(nbEdit, AOwner) {}
};

class TDataSetPost : public TDataSetAction {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDataSetPost(QObject* AOwner = nullptr) : TDataSetAction(nbPost, AOwner) {}
};

class TDataSetCancel : public TDataSetAction {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDataSetCancel(QObject* AOwner = nullptr) : TDataSetAction(nbCancel, AOwner) {}
};

class TDataSetRefresh : public TDataSetAction {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDataSetRefresh(QObject* AOwner = nullptr) : TDataSetAction(nbRefresh, AOwner) {}
};
