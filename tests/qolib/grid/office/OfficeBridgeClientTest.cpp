// The office bridge's client against scripted stand-ins for the bridge (BridgeFake scripts under
// /usr/bin/python3): an answer that never comes, answers that are no answers, a bridge that ends, and the
// answers that pass. Needs no office program.

#include "OfficeBridge.h"

#include "Exceptions.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Points the client at a script of its own for the life of the object.
class ScopedBridgeFake {
public:
    ScopedBridgeFake(const testing_support::TempDir& Dir, const char* Name, const QByteArray& Body)
    {
        const QString script = Dir.file(QString::fromLatin1(Name) + QStringLiteral("BridgeFake.py"));
        testing_support::writeBytes(script, "import sys, time\n" + Body);
        qo::OfficeBridge::setScriptPathForTests(script);
    }
    ~ScopedBridgeFake() { qo::OfficeBridge::setScriptPathForTests(QString()); }
    ScopedBridgeFake(const ScopedBridgeFake&) = delete;
    ScopedBridgeFake& operator=(const ScopedBridgeFake&) = delete;
};

const QJsonObject kRequest{{QStringLiteral("op"), QStringLiteral("used_area")}};

// What the bridge's one answer is; the fake reads the request first.
QByteArray answering(const QByteArray& Line)
{
    return "sys.stdin.readline()\nsys.stdout.write(" + Line + ")\nsys.stdout.flush()\n";
}

// The message of the E that Call raises; nothing when it raises none.
template <class E>
std::optional<QString> raisedMessage(const std::function<void()>& Call)
{
    try {
        Call();
    } catch (const E& e) {
        return e.Message();
    }
    return std::nullopt;
}

} // namespace

TEST(OfficeBridgeClient, ABridgeThatFailsToAnswerIsKilledAndTheCallRaises)
{
    // Only the cases that wait for a silence use the one-second limit; the others answer or end at once, and
    // get a limit that outlasts the interpreter's start on a loaded machine, so that a slow start is not
    // taken for a silence.
    struct Case {
        const char* name;
        QByteArray body;
        QString text;
        int timeoutMs = 30000;
    };
    const QString garbage = QStringLiteral("Ofis köprüsünden anlaşılmayan cevap.");
    const QList<Case> cases{
        {"silent", "sys.stdin.readline()\ntime.sleep(60)\n",
         QStringLiteral("Ofis köprüsü 1 saniye içinde cevap vermedi."), 1000},
        {"half a line", answering(R"('{"ok": true')") + "time.sleep(60)\n",
         QStringLiteral("Ofis köprüsü 1 saniye içinde cevap vermedi."), 1000},
        {"no json", answering(R"('Traceback (most recent call last):\n')") + "time.sleep(60)\n", garbage},
        {"no object", answering(R"('[true, 1]\n')") + "time.sleep(60)\n", garbage},
        {"no ok", answering(R"('{"result": 1}\n')") + "time.sleep(60)\n", garbage},
        {"ok not a Boolean", answering(R"('{"ok": "yes", "result": 1}\n')") + "time.sleep(60)\n", garbage},
        {"ends without an answer", "sys.stdin.readline()\nsys.exit(3)\n",
         QStringLiteral("Ofis köprüsü beklenmedik şekilde sona erdi.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        ScopedBridgeFake fake(dir, "failing", c.body);
        qo::OfficeBridge bridge;
        bridge.start();
        const qint64 pid = bridge.processId();
        ASSERT_GT(pid, 0);
        EXPECT_EQ(raisedMessage<Exception>([&bridge, &c] { bridge.request(kRequest, c.timeoutMs); }), c.text);
        EXPECT_FALSE(bridge.running());
        EXPECT_EQ(bridge.processId(), 0);
        EXPECT_TRUE(testing_support::processEnded(pid, 30000)) << "the bridge is gone";
        EXPECT_THROW(bridge.request(kRequest, 1000), Exception) << "a dead bridge takes no request";
    }
}

TEST(OfficeBridgeClient, AnswersPassWhileTheBridgeLivesOrJustEnded)
{
    testing_support::TempDir dir;
    {
        // Two requests: the office's own error keeps the bridge; a result then comes back.
        ScopedBridgeFake fake(dir, "errorThenResult",
                              answering(R"('{"ok": false, "error": "Dosya açılamadı: x.ods"}\n')") +
                                  answering(R"('{"ok": true, "result": [4, 3]}\n')") + "sys.stdin.readline()\n");
        qo::OfficeBridge bridge;
        bridge.start();
        EXPECT_EQ(raisedMessage<EOleException>([&bridge] { bridge.request(kRequest, 30000); }),
                  QStringLiteral("Dosya açılamadı: x.ods"));
        EXPECT_TRUE(bridge.running());
        const QJsonValue result = bridge.request(kRequest, 30000);
        EXPECT_EQ(result.toArray(), QJsonArray({4, 3}));
        bridge.stop();
        EXPECT_FALSE(bridge.running());
    }
    {
        // The missing office has its own text; an answer written just before the end still counts.
        ScopedBridgeFake fake(dir, "missingThenEnd",
                              answering(R"('{"ok": false, "missing": true, "error": "no uno"}\n')") +
                                  answering(R"('{"ok": true, "result": "son"}\n')") + "sys.exit(0)\n");
        qo::OfficeBridge bridge;
        bridge.start();
        EXPECT_EQ(raisedMessage<EOleSysError>([&bridge] { bridge.request(kRequest, 30000); }),
                  qo::OfficeMissingText());
        EXPECT_EQ(bridge.request(kRequest, 30000).toString(), QStringLiteral("son"));
    }
}
