#pragma once
// Internal to the Firebird layer (TIBSQL): the XSQLDA buffers of a statement. The descriptor areas the
// server describes result columns and parameters in, the row buffer rows are fetched into, and the
// conversions between their XSQLVARs and QVariants (the value mapping of IBSQL.h).

#include "FbApi.h"
#include "IBSQL.h"
#include "PackedRow.h"

#include <QByteArray>
#include <QVariant>
#include <vector>

class TIBDatabase;
class TIBTransaction;

namespace db::fb {

// An XSQLDA with room for n columns, freed with the object.
class Sqlda {
public:
    explicit Sqlda(int n = 1) { resize(n); }
    void resize(int n)
    {
        n = std::max(n, 1);
        FBytes.assign(XSQLDA_LENGTH(n), 0);
        get()->version = SQLDA_VERSION1;
        get()->sqln = short(n);
    }
    XSQLDA* get() { return reinterpret_cast<XSQLDA*>(FBytes.data()); }
    XSQLDA* operator->() { return get(); }
    int count() { return get()->sqld; }
    XSQLVAR& var(int i) { return get()->sqlvar[i]; }

private:
    std::vector<char> FBytes;
};

// The result column that v describes; names decoded with db's codec.
FbColumn describeColumn(const XSQLVAR& v, TIBDatabase* db);
// Gives every variable of out its place in buffer and its null indicator in nulls (both sized to fit).
void allocateRow(Sqlda& out, std::vector<char>& buffer, std::vector<short>& nulls);
// The value v holds in the fetched row (QVariant() for NULL): text decoded with db's codec, a blob read
// whole in tr.
QVariant readColumn(const XSQLVAR& v, TIBDatabase* db, TIBTransaction* tr);
// The same value written into a packed row (text in the connection's own bytes; unpacking gives the
// QVariant readColumn gives).
void packColumn(const XSQLVAR& v, TIBDatabase* db, TIBTransaction* tr, PackedRowWriter& out);

// Parameter storage for one execution: the coerced XSQLVARs point into it.
struct BoundInput {
    std::vector<QByteArray> data;
    std::vector<short> nulls;
};

// The value to bind for a parameter that var (the server's description) describes, refusing first what it
// cannot store, as the field of such a column refuses it: EIBClientError whose text starts with Place, the
// parameter as its user knows it ("\"AD\" parametresindeki"). Refused are text with a character the connection
// cannot carry, or (through a connection that carries Windows-1254) one of the bytes that code page leaves
// undefined bound for a column of characters; text or bytes longer than a CHAR or VARCHAR target (see
// db::textLengthRefusal); and a number text that the field of a number column would not read. A number text comes back
// as the number it reads as (a blank one as NULL), any other value as it is.
QVariant checkedValue(const XSQLVAR& var, const QVariant& value, TIBDatabase* db, const QString& Place);
// Makes var (a copy of the server's description of a parameter) carry value, stored in storage and null;
// the server converts where the target's type differs. Text and bytes into a BLOB are written as a new
// blob in tr; text goes through db's codec. Bind what checkedValue gave.
void bindValue(XSQLVAR& var, QByteArray& storage, short& null, const QVariant& value, TIBDatabase* db, TIBTransaction* tr);

// The getters' conversions, the original client's rules (see FbVar): a null reads as "", 0 or 0.0; a text
// that is no number raises EConvertError.
QString variantToString(const QVariant& v);
double variantToDouble(const QVariant& v);
qint64 variantToInt64(const QVariant& v);
TBcd variantToBcd(const QVariant& v);

} // namespace db::fb
