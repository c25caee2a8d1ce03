#pragma once
// The exception hierarchy of the program. Every error meant for a user carries its text in Message().

#include <QString>
#include <exception>
#include <functional>
#include <string>

// Base of all of the program's exceptions.
class Exception : public std::exception {
public:
    explicit Exception(QString message = {}) : FMessage(std::move(message)), FUtf8(FMessage.toStdString()) {}
    const QString& Message() const noexcept { return FMessage; }
    void SetMessage(const QString& message) { FMessage = message; FUtf8 = message.toStdString(); }
    const char* what() const noexcept override { return FUtf8.c_str(); }
    // The class name as the original runtime reports it ("EConvertError"); used in logs and messages.
    virtual const char* ClassName() const noexcept { return "Exception"; }

private:
    QString FMessage;
    std::string FUtf8;
};

#define QO_DECLARE_EXCEPTION(Name, Base)                                              \
    class Name : public Base {                                                        \
    public:                                                                           \
        using Base::Base;                                                             \
        const char* ClassName() const noexcept override { return #Name; }             \
    };

// The silent abort: unwinds the current operation; the application swallows it without a message.
QO_DECLARE_EXCEPTION(EAbort, Exception)
QO_DECLARE_EXCEPTION(EConvertError, Exception)
QO_DECLARE_EXCEPTION(EListError, Exception)
QO_DECLARE_EXCEPTION(EStringListError, Exception)
QO_DECLARE_EXCEPTION(EInOutError, Exception)
QO_DECLARE_EXCEPTION(EStreamError, Exception)
QO_DECLARE_EXCEPTION(EFOpenError, EStreamError)
QO_DECLARE_EXCEPTION(EFCreateError, EStreamError)
QO_DECLARE_EXCEPTION(EReadError, EStreamError)
QO_DECLARE_EXCEPTION(EWriteError, EStreamError)
QO_DECLARE_EXCEPTION(EInvalidOperation, Exception)
QO_DECLARE_EXCEPTION(EInvalidArgument, Exception)
QO_DECLARE_EXCEPTION(EOSError, Exception)
// A failed assertion of the program's own invariants (the text says which).
QO_DECLARE_EXCEPTION(EAssertionFailed, Exception)
// A virtual operation that a base class leaves to its descendants was called on the base ("Abstract Error").
QO_DECLARE_EXCEPTION(EAbstractError, Exception)
// Faults of variants; EVariantTypeCastError: a variant that does not hold the kind asked for ("Invalid
// variant type conversion").
QO_DECLARE_EXCEPTION(EVariantError, Exception)
QO_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)
// Integer faults of the runtime; ERangeError: a value or size outside what the operation allows
// ("Range check error"); EDivByZero: an integer division by zero ("Division by zero").
QO_DECLARE_EXCEPTION(EIntError, Exception)
QO_DECLARE_EXCEPTION(ERangeError, EIntError)
QO_DECLARE_EXCEPTION(EDivByZero, EIntError)
// Floating-point faults: EZeroDivide "Floating point division by zero", EInvalidOp "Invalid floating point
// operation" (0/0, the square root of a negative number), EOverflow "Floating point overflow".
QO_DECLARE_EXCEPTION(EMathError, Exception)
QO_DECLARE_EXCEPTION(EZeroDivide, EMathError)
QO_DECLARE_EXCEPTION(EInvalidOp, EMathError)
QO_DECLARE_EXCEPTION(EOverflow, EMathError)
// A checked cast of an object to a class it does not belong to ("Invalid class typecast").
QO_DECLARE_EXCEPTION(EInvalidCast, Exception)
// Use of a nil or freed object.
QO_DECLARE_EXCEPTION(EAccessViolation, Exception)
// Calls nested deeper than the stack allows ("Stack overflow").
QO_DECLARE_EXCEPTION(EStackOverflow, Exception)
// A class asked for by name that the class registry does not hold ("Class TNoSuch not found").
QO_DECLARE_EXCEPTION(EClassNotFound, Exception)
// A component-object call; there are no component objects on this system ("COM objects are not available: %s").
QO_DECLARE_EXCEPTION(EOleError, Exception)

// Raises the silent abort.
[[noreturn]] void Abort();

// The text of any exception: Message() for ours, what() for others.
QString ExceptionMessage(const std::exception& e);
// Inside a catch block: the text of the exception being handled, as above; "unknown exception" for a
// thrown object that is no std::exception.
QString CurrentExceptionMessage();

// The application-wide handler of exceptions that nothing else caught. The user-interface application
// (TApplication) installs it while it exists; an empty handler removes it. Safe from any thread.
void SetApplicationExceptionHandler(std::function<void(const std::exception& e)> Handler);
// Hands e to the application-wide handler; false (and nothing done) when none is installed.
bool ApplicationHandleException(const std::exception& e);
