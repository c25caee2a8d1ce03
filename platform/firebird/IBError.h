#pragma once
// Errors of the Firebird access layer (TIBDatabase, TIBTransaction, TIBSQL, the services).

#include "Exceptions.h"

// Base of the Firebird layer's errors. SQLCode() and IBErrorCode() are 0 for errors found on the client side.
class EIBError : public Exception {
public:
    explicit EIBError(QString message, int sqlCode = 0, qint64 ibErrorCode = 0)
        : Exception(std::move(message)), FSQLCode(sqlCode), FIBErrorCode(ibErrorCode) {}
    int SQLCode() const noexcept { return FSQLCode; }
    // The first error code of the server's status vector (isc_... numbers, e.g. 335544344 for I/O errors).
    qint64 IBErrorCode() const noexcept { return FIBErrorCode; }
    const char* ClassName() const noexcept override { return "EIBError"; }

private:
    int FSQLCode;
    qint64 FIBErrorCode;
};

// An error the server or the embedded engine reported. Message() holds the server's own texts: the lines
// of its status vector joined with CR LF (e.g. "I/O error during \"open\" operation for file \"/x.fdb\"",
// "Error while trying to open file", "No such file or directory").
class EIBInterBaseError : public EIBError {
public:
    using EIBError::EIBError;
    const char* ClassName() const noexcept override { return "EIBInterBaseError"; }
};

// A misuse found before anything reached the server: not connected, no transaction, unknown parameter...
class EIBClientError : public EIBError {
public:
    using EIBError::EIBError;
    const char* ClassName() const noexcept override { return "EIBClientError"; }
};
