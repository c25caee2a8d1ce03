#include "PSPreprocessor.h"

#include <QSet>
#include <limits>

namespace pascal {

namespace {

struct Condition {
    bool parentActive = true;
    bool active = true;
    bool seenElse = false;
    SourcePos pos;
};

class Preprocessor {
public:
    explicit Preprocessor(const IncludeLoader& loader) : FLoader(loader) {}

    Preprocessed run(const QString& text)
    {
        FResult.files = QStringList{QString()};
        processFile(text, 0);
        return std::move(FResult);
    }

private:
    void error(const SourcePos& pos, const QString& text)
    {
        FResult.errors.push_back({pos, text, FResult.tokens.size()});
    }

    // Lexes one file and appends its tokens (without its Eof, unless it is the script) to the stream.
    void processFile(const QString& text, int fileIndex)
    {
        struct LexError {
            SourcePos pos;
            QString text;
        };
        std::vector<LexError> lexErrors;
        std::vector<Token> tokens = lexText(text, fileIndex, true, [&](const SourcePos& pos, const QString& message) {
            lexErrors.push_back({pos, message});
        });
        size_t nextLexError = 0;
        std::vector<Condition> conditions;
        auto active = [&] { return conditions.empty() || conditions.back().active; };
        // Reports the lexical errors before a place; those in a left-out region are dropped.
        auto flushLexErrors = [&](int beforePos) {
            for (; nextLexError < lexErrors.size() && lexErrors[nextLexError].pos.pos < beforePos; ++nextLexError)
                if (active())
                    error(lexErrors[nextLexError].pos, lexErrors[nextLexError].text);
        };

        for (Token& token : tokens) {
            flushLexErrors(token.kind == Tok::Eof ? std::numeric_limits<int>::max() : token.pos.pos);
            if (token.kind == Tok::Eof) {
                for (const Condition& c : conditions)
                    error(c.pos, QString::fromLatin1(ppmsg::MissingEndif));
                if (fileIndex == 0)
                    FResult.tokens.push_back(std::move(token));
                return;
            }
            if (token.kind == Tok::Directive)
                directive(token, conditions, active());
            else if (active())
                FResult.tokens.push_back(std::move(token));
        }
    }

    void directive(const Token& token, std::vector<Condition>& conditions, bool active)
    {
        const QString text = token.text;
        int nameEnd = 0;
        while (nameEnd < text.size() && !text.at(nameEnd).isSpace())
            ++nameEnd;
        const QString word = text.left(nameEnd);
        const QString name = word.toUpper();
        const QString argument = text.mid(nameEnd).trimmed();

        if (name == u"IFDEF" || name == u"IFNDEF") {
            Condition c;
            c.parentActive = active;
            c.pos = token.pos;
            const bool defined = FDefines.contains(argument.section(u' ', 0, 0).toUpper());
            c.active = active && (name == u"IFDEF" ? defined : !defined);
            if (argument.isEmpty() && active)
                error(token.pos, QString::fromLatin1(ppmsg::MissingName).arg(word));
            conditions.push_back(c);
            return;
        }
        if (name == u"ELSE") {
            if (conditions.empty() || conditions.back().seenElse) {
                if (active)
                    error(token.pos, QString::fromLatin1(ppmsg::ElseWithoutIf));
                return;
            }
            Condition& c = conditions.back();
            c.seenElse = true;
            c.active = c.parentActive && !c.active;
            return;
        }
        if (name == u"ENDIF") {
            if (conditions.empty()) {
                error(token.pos, QString::fromLatin1(ppmsg::EndifWithoutIf));
                return;
            }
            conditions.pop_back();
            return;
        }
        if (!active)
            return;
        if (name == u"DEFINE" || name == u"UNDEF") {
            const QString symbol = argument.section(u' ', 0, 0).toUpper();
            if (symbol.isEmpty())
                error(token.pos, QString::fromLatin1(ppmsg::MissingName).arg(word));
            else if (name == u"DEFINE")
                FDefines.insert(symbol);
            else
                FDefines.remove(symbol);
            return;
        }
        if (name == u"I" || name == u"INCLUDE") {
            include(token, word, argument);
            return;
        }
        error(token.pos, QString::fromLatin1(ppmsg::UnknownDirective).arg(word.isEmpty() ? text : word));
    }

    void include(const Token& token, const QString& word, QString name)
    {
        if (name.size() >= 2 && name.startsWith(u'\'') && name.endsWith(u'\''))
            name = name.mid(1, name.size() - 2).trimmed();
        if (name.isEmpty()) {
            error(token.pos, QString::fromLatin1(ppmsg::MissingName).arg(word));
            return;
        }
        for (const QString& open : FStack) {
            if (open.compare(name, Qt::CaseInsensitive) == 0) {
                error(token.pos, QString::fromLatin1(ppmsg::IncludeCycle).arg(name));
                return;
            }
        }
        if (FStack.size() >= kMaxIncludeDepth) {
            error(token.pos, QString::fromLatin1(ppmsg::IncludeTooDeep));
            return;
        }
        QString text;
        const QString including = FStack.isEmpty() ? QString() : FStack.last();
        if (!FLoader || !FLoader(including, name, text)) {
            error(token.pos, QString::fromLatin1(ppmsg::IncludeNotFound).arg(name));
            return;
        }
        int index = -1;
        for (int i = 1; i < FResult.files.size(); ++i)
            if (FResult.files.at(i).compare(name, Qt::CaseInsensitive) == 0)
                index = i;
        if (index < 0) {
            index = int(FResult.files.size());
            FResult.files.append(name);
        }
        FStack.append(name);
        processFile(text, index);
        FStack.removeLast();
    }

    const IncludeLoader& FLoader;
    Preprocessed FResult;
    QSet<QString> FDefines;
    QStringList FStack; // the include files being read, outermost first
};

} // namespace

Preprocessed preprocess(const QString& text, const IncludeLoader& loader)
{
    return Preprocessor(loader).run(text);
}

} // namespace pascal
