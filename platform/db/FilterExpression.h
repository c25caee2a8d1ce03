#pragma once
// The Filter text of a dataset, parsed once and evaluated per record: comparisons (= <> != < > <= >=)
// between fields and literals ('text' with '' for a quote, numbers with "." as the point, TRUE, FALSE,
// NULL), IS [NOT] NULL, AND, OR, NOT and brackets. Field names are plain identifiers or [bracketed].
// A text literal ending in "*" compared with = or <> matches a leading part (unless foNoPartialCompare);
// comparisons with a null value are false ("= NULL" tests for null).

#include "DBTypes.h"

#include <QString>
#include <memory>

class TDataSet;

namespace db {

class FilterExpression {
public:
    // Raises EDatabaseError "Invalid filter expression: ..." on a syntax error.
    explicit FilterExpression(const QString& Text);
    ~FilterExpression();
    FilterExpression(const FilterExpression&) = delete;
    FilterExpression& operator=(const FilterExpression&) = delete;

    // Finds the named fields in DataSet (raises EDatabaseError "Field 'X' not found"); needed after
    // every open, since fields may be recreated.
    void bind(const TDataSet& DataSet);
    // Evaluates against the bound fields' values of the dataset's active record.
    bool evaluate(TFilterOptions Options) const;

    struct Node;

private:
    std::unique_ptr<Node> FRoot;
};

} // namespace db
