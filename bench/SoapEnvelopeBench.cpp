// Writes a SOAP response of many items from objects and reads it back into objects (each item: two attributes,
// a nested header object of six fields with a date, base64 content; about 3.6 MB for 10,000 items), against
// Python's xml.etree.ElementTree parse and tostring of the same bytes, with `xmllint --stream` as the floor.
// Each case runs in a child process of its own so that its peak memory is its own; the best of three counts.
//
//   bench_soap_envelope [items...]          default: 10000 100000
//   bench_soap_envelope --case NAME FILE    one case in this process (used by the parent)

#include "ChildMeasure.h"
#include "SoapReader.h"
#include "SoapWriter.h"
#include "XSBuiltIns.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

const QString kBenchNs = QStringLiteral("urn:qo-bench:types");

class BenchHeader : public TRemotable {
    QO_REMOTABLE_CLASS(BenchHeader)
    ~BenchHeader() override { soap::destroyOwned(this, StaticInfo()); }
    QString FSender, FReceiver, FNumber, FStatus;
    qint32 FSize = 0;
    TXSDateTime* FIssued = nullptr;
};

class BenchItem : public TRemotable {
    QO_REMOTABLE_CLASS(BenchItem)
    ~BenchItem() override { soap::destroyOwned(this, StaticInfo()); }
    QString FId, FKind;
    BenchHeader* FHeader = nullptr;
    QByteArray FContent;
};

QO_SOAP_ARRAY(ArrayOfBenchItem, BenchItem*)

class BenchResponse : public TRemotable {
    QO_REMOTABLE_CLASS(BenchResponse)
    BenchResponse() { FSerializationOptions = {xoLiteralParam}; }
    ~BenchResponse() override { soap::destroyOwned(this, StaticInfo()); }
    ArrayOfBenchItem FItems;
};

const soap::TypeInfo& BenchHeader::StaticInfo()
{
    using soap::prop;
    static const soap::TypeInfo info = soap::classType<BenchHeader>(
        "BenchHeader", &TRemotable::StaticInfo(),
        {prop<&BenchHeader::FSender>("Sender"), prop<&BenchHeader::FReceiver>("Receiver"),
         prop<&BenchHeader::FNumber>("Number"), prop<&BenchHeader::FStatus>("Status"),
         prop<&BenchHeader::FSize>("Size"), prop<&BenchHeader::FIssued>("Issued")});
    return info;
}

const soap::TypeInfo& BenchItem::StaticInfo()
{
    using soap::prop;
    static const soap::TypeInfo info = soap::classType<BenchItem>(
        "BenchItem", &TRemotable::StaticInfo(),
        {prop<&BenchItem::FId>("Id", soap::pfAttribute), prop<&BenchItem::FKind>("Kind", soap::pfAttribute),
         prop<&BenchItem::FHeader>("Header"), prop<&BenchItem::FContent>("Content")});
    return info;
}

const soap::TypeInfo& ArrayOfBenchItem::StaticInfo()
{
    static const soap::TypeInfo info = soap::arrayType<ArrayOfBenchItem>("ArrayOfBenchItem", BenchItem::StaticInfo());
    return info;
}

const soap::TypeInfo& BenchResponse::StaticInfo()
{
    static const soap::TypeInfo info = soap::classType<BenchResponse>(
        "BenchResponse", &TRemotable::StaticInfo(), {soap::prop<&BenchResponse::FItems>("Item", soap::pfList)});
    return info;
}

const soap::PortInfo& benchPort()
{
    static const soap::PortInfo info{
        "IBenchPort", "{5D0C1B2A-3948-4756-8A9B-0C1D2E3F4A5B}",
        {{"Echo", {{"Request", &BenchResponse::StaticInfo()}}, &BenchResponse::StaticInfo()}}};
    return info;
}

soap::PortRegistration registeredPort()
{
    static std::once_flag once;
    std::call_once(once, [] {
        soap::UnitScope unit(QStringLiteral("SoapBenchUnit"));
        InvRegistry().RegisterInterface(benchPort(), kBenchNs, QStringLiteral("utf-8"));
        InvRegistry().RegisterInvokeOptions(benchPort(), ioDocument);
        InvRegistry().RegisterInvokeOptions(benchPort(), ioLiteral);
        RemClassRegistry().RegisterXSClass(BenchHeader::StaticInfo(), kBenchNs, QStringLiteral("BenchHeader"));
        RemClassRegistry().RegisterXSClass(BenchItem::StaticInfo(), kBenchNs, QStringLiteral("BenchItem"));
        RemClassRegistry().RegisterXSInfo(ArrayOfBenchItem::StaticInfo(), kBenchNs, QStringLiteral("ArrayOfBenchItem"));
        RemClassRegistry().RegisterXSClass(BenchResponse::StaticInfo(), kBenchNs, QStringLiteral("BenchResponse"));
        RemClassRegistry().RegisterSerializeOptions(BenchResponse::StaticInfo(), {xoLiteralParam});
    });
    return *InvRegistry().portByInfo(benchPort());
}

std::unique_ptr<BenchResponse> makeResponse(int items)
{
    auto response = std::make_unique<BenchResponse>();
    response->FItems.SetLength(items);
    const QByteArray content(180, 'c');
    for (int i = 0; i < items; ++i) {
        auto* item = new BenchItem;
        response->FItems[i] = item;
        item->FId = QString::number(i);
        item->FKind = QStringLiteral("FATURA");
        item->FHeader = new BenchHeader;
        item->FHeader->FSender = QStringLiteral("1234567890");
        item->FHeader->FReceiver = QStringLiteral("9876543210");
        item->FHeader->FNumber = QStringLiteral("ABC2026%1").arg(i, 9, 10, QLatin1Char('0'));
        item->FHeader->FStatus = QStringLiteral("Başarılı");
        item->FHeader->FSize = i * 7;
        item->FHeader->FIssued = new TXSDateTime;
        item->FHeader->FIssued->XSToNative(QStringLiteral("2026-12-15T21:30:05.1234567+03:00"));
        item->FContent = content;
    }
    return response;
}

QByteArray writeEnvelope(BenchResponse& response)
{
    TRemotable* object = &response;
    soap::RequestParts parts;
    parts.params.push_back({&BenchResponse::StaticInfo(), nullptr, nullptr, &object, nullptr});
    return soap::writeRequestEnvelope(registeredPort(), 0, parts);
}

int runCase(const char* name, const char* fileName)
{
    if (std::strcmp(name, "write") == 0) {
        const int items = std::atoi(fileName);
        auto response = makeResponse(items);
        const long startKb = peakKb();
        const auto start = std::chrono::steady_clock::now();
        const QByteArray bytes = writeEnvelope(*response);
        printChildResult(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                         startKb);
        return bytes.isEmpty() ? 3 : 0;
    }
    QFile f(QString::fromLocal8Bit(fileName));
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = f.readAll();
    const soap::PortRegistration port = registeredPort();
    const long startKb = peakKb();
    const auto start = std::chrono::steady_clock::now();
    TRemotable* result = nullptr;
    soap::ResponseParts parts;
    parts.result.object = &result;
    soap::readResponseEnvelope(port, 0, bytes, parts);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    printChildResult(ms, startKb);
    delete result;
    return 0;
}

// ElementTree's parse or tostring of file in /usr/bin/python3: milliseconds and peak kB (best of three).
std::pair<double, long> elementTree(const QString& what, const QString& file)
{
    const QString script = QStringLiteral(
        "import resource, sys, time, xml.etree.ElementTree as ET\n"
        "data = open(sys.argv[2], 'rb').read()\n"
        "best = 1e300\n"
        "for _ in range(3):\n"
        "    t = time.perf_counter()\n"
        "    if sys.argv[1] == 'parse':\n"
        "        root = ET.fromstring(data)\n"
        "    else:\n"
        "        root = ET.fromstring(data) if _ == 0 else root\n"
        "        t = time.perf_counter()\n"
        "        ET.tostring(root)\n"
        "    best = min(best, (time.perf_counter() - t) * 1000)\n"
        "print(best, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, what, file});
    python.waitForFinished(-1);
    const QStringList words = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char(' '));
    return {words.value(0).toDouble(), words.value(1).trimmed().toLong()};
}

double xmllintStream(const QString& file)
{
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), file});
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--case") == 0)
        return runCase(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << std::atoi(argv[i]);
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    QTemporaryDir dir;
    const QString self = QCoreApplication::applicationFilePath();
    for (int items : sizes) {
        const QString file = dir.filePath(QStringLiteral("reply-%1.xml").arg(items));
        {
            auto response = makeResponse(items);
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(writeEnvelope(*response)) < 0)
                return 1;
        }
        const ChildResult read = measureInChildren(self, {"--case", "read", file}, 3);
        const ChildResult write = measureInChildren(self, {"--case", "write", QString::number(items)}, 3);
        const auto [parseMs, parseKb] = elementTree(QStringLiteral("parse"), file);
        const auto [tostringMs, tostringKb] = elementTree(QStringLiteral("tostring"), file);
        const double lint = xmllintStream(file);
        std::printf("%d items, %.1f MB\n", items, QFile(file).size() / 1048576.0);
        std::printf("  read into objects %8.0f ms  peak %7.1f MB | ElementTree parse    %8.0f ms  peak %7.1f MB\n",
                    read.ms, read.peakKb / 1024.0, parseMs, parseKb / 1024.0);
        std::printf("  write from objects%8.0f ms                 | ElementTree tostring %8.0f ms\n", write.ms,
                    tostringMs);
        std::printf("  xmllint --stream  %8.0f ms (the floor)\n", lint);
        std::printf("  read %.2fx parse (target <= 3x), write %.2fx tostring (target <= 2x), peak %.2fx (target <= 1x)\n",
                    read.ms / parseMs, write.ms / tostringMs, double(read.peakKb) / double(parseKb));
    }
    return 0;
}
