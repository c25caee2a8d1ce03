#pragma once
// Record bodies built field by field, little-endian. Derived builders add their own fields and keep chaining:
// class Body : public TLittleEndianBytes<Body> { ... }.

#include <QByteArray>
#include <QtEndian>

template <typename Self>
class TLittleEndianBytes {
public:
    Self& b(quint8 V) { return put(V); }
    Self& w(quint16 V) { return put(V); }
    Self& d(quint32 V) { return put(V); }
    Self& f(double V) { return put(V); }
    Self& bytes(const QByteArray& V)
    {
        FData.append(V);
        return self();
    }
    Self& zeros(int N)
    {
        FData.append(QByteArray(N, '\0'));
        return self();
    }
    const QByteArray& data() const { return FData; }
    qint64 size() const { return FData.size(); }

private:
    Self& self() { return static_cast<Self&>(*this); }
    template <typename T>
    Self& put(T V)
    {
        char x[sizeof(T)];
        qToLittleEndian(V, x);
        FData.append(x, sizeof(T));
        return self();
    }
    QByteArray FData;
};
