#pragma once
// Reading a job row (YEDEK, as the worker's job query holds it) in the database backup kinds.

#include "Crypto.h"
#include "DataSet.h"
#include "Field.h"

#include <QString>

namespace engine {

// A column's text; the empty text for a null one.
inline QString JobText(const TDataSet& Row, const char* Name)
{
    return Row.FieldByName(QString::fromLatin1(Name))->AsString();
}

// A column's number; 0 for a null one.
inline int JobNumber(const TDataSet& Row, const char* Name)
{
    return Row.FieldByName(QString::fromLatin1(Name))->AsInteger();
}

// The database password of the job (DBPASSWORD_ENC deciphered); raises ECryptoError for a stored text that
// does not decipher.
inline QString JobDatabasePassword(const TDataSet& Row)
{
    return DecryptFromBase64(JobText(Row, "DBPASSWORD_ENC"));
}

} // namespace engine
