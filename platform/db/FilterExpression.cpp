#include "FilterExpression.h"

#include "DataSet.h"
#include "SysUtils.h"
#include "ValueConvert.h"

#include <vector>

namespace db {

struct FilterExpression::Node {
    enum Kind { And, Or, Not, Compare, IsNull, Field, Literal };
    enum Op { Eq, Ne, Lt, Gt, Le, Ge };
    explicit Node(Kind k) : kind(k) {}
    Kind kind;
    Op op = Eq;
    bool negate = false;        // IS NOT NULL
    QString name;               // Field
    TField* field = nullptr;    // Field, after bind
    QVariant value;             // Literal
    bool textLiteral = false;   // Literal written in quotes
    std::unique_ptr<Node> a, b; // operands
};

namespace {

using Node = FilterExpression::Node;

struct Token {
    enum Type { End, Name, Text, Number, Op, LParen, RParen };
    Type type = End;
    QString text;
};

[[noreturn]] void syntaxError(const QString& Detail)
{
    DatabaseError(QString::fromLatin1(msg::FilterSyntax).arg(Detail));
}

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'(' || c == u')') {
            out.push_back({c == u'(' ? Token::LParen : Token::RParen, QString(c)});
            ++i;
        } else if (c == u'\'') {
            QString t;
            ++i;
            for (;;) {
                if (i >= n)
                    syntaxError(QStringLiteral("unterminated text"));
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        t += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t += s[i++];
            }
            out.push_back({Token::Text, t});
        } else if (c == u'[') {
            const qsizetype close = s.indexOf(u']', i + 1);
            if (close < 0)
                syntaxError(QStringLiteral("missing ]"));
            out.push_back({Token::Name, s.mid(i + 1, close - i - 1)});
            i = close + 1;
        } else if (c.isDigit() || ((c == u'-' || c == u'.') && i + 1 < n && s[i + 1].isDigit()
                                     && (out.empty() || out.back().type == Token::Op || out.back().type == Token::LParen))) {
            qsizetype j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            out.push_back({Token::Number, s.mid(i, j - i)});
            i = j;
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            QString op(c);
            if (i + 1 < n && (s[i + 1] == u'=' || (c == u'<' && s[i + 1] == u'>')))
                op += s[i + 1];
            if (op == u"!")
                syntaxError(QStringLiteral("unexpected !"));
            out.push_back({Token::Op, op});
            i += op.size();
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'.' || s[j] == u'$'))
                ++j;
            out.push_back({Token::Name, s.mid(i, j - i)});
            i = j;
        } else {
            syntaxError(QStringLiteral("unexpected %1").arg(c));
        }
    }
    out.push_back({Token::End, {}});
    return out;
}

class Parser {
public:
    explicit Parser(const QString& text) : FTokens(tokenize(text)) {}

    std::unique_ptr<Node> parse()
    {
        auto n = parseOr();
        if (peek().type != Token::End)
            syntaxError(QStringLiteral("unexpected %1").arg(peek().text));
        return n;
    }

private:
    const Token& peek() const { return FTokens[FPos]; }
    Token take() { return FTokens[FPos++]; }
    bool isKeyword(const char* word) const
    {
        return peek().type == Token::Name && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        auto n = std::make_unique<Node>(kind);
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }

    std::unique_ptr<Node> parseOr()
    {
        auto n = parseAnd();
        while (isKeyword("OR")) {
            take();
            n = binary(Node::Or, std::move(n), parseAnd());
        }
        return n;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto n = parseNot();
        while (isKeyword("AND")) {
            take();
            n = binary(Node::And, std::move(n), parseNot());
        }
        return n;
    }

    std::unique_ptr<Node> parseNot()
    {
        if (isKeyword("NOT")) {
            take();
            return binary(Node::Not, parseNot(), nullptr);
        }
        if (peek().type == Token::LParen) {
            take();
            auto n = parseOr();
            if (take().type != Token::RParen)
                syntaxError(QStringLiteral("missing )"));
            return n;
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        auto left = parseOperand();
        if (isKeyword("IS")) {
            take();
            auto n = binary(Node::IsNull, std::move(left), nullptr);
            if (isKeyword("NOT")) {
                take();
                n->negate = true;
            }
            if (!isKeyword("NULL"))
                syntaxError(QStringLiteral("NULL expected after IS"));
            take();
            return n;
        }
        if (peek().type != Token::Op)
            return left; // a Boolean operand on its own
        const QString op = take().text;
        auto right = parseOperand();
        const bool rightNull = right->kind == Node::Literal && !right->value.isValid() && !right->textLiteral;
        if (rightNull && (op == u"=" || op == u"<>" || op == u"!=")) {
            auto n = binary(Node::IsNull, std::move(left), nullptr);
            n->negate = op != u"=";
            return n;
        }
        auto n = binary(Node::Compare, std::move(left), std::move(right));
        if (op == u"=")
            n->op = Node::Eq;
        else if (op == u"<>" || op == u"!=")
            n->op = Node::Ne;
        else if (op == u"<")
            n->op = Node::Lt;
        else if (op == u">")
            n->op = Node::Gt;
        else if (op == u"<=")
            n->op = Node::Le;
        else if (op == u">=")
            n->op = Node::Ge;
        else
            syntaxError(QStringLiteral("unknown operator %1").arg(op));
        return n;
    }

    std::unique_ptr<Node> parseOperand()
    {
        const Token t = take();
        auto n = std::make_unique<Node>(Node::Literal);
        switch (t.type) {
        case Token::Text:
            n->value = t.text;
            n->textLiteral = true;
            return n;
        case Token::Number: {
            bool ok = false;
            const double d = t.text.toDouble(&ok);
            if (!ok)
                syntaxError(QStringLiteral("bad number %1").arg(t.text));
            if (t.text.contains(u'.'))
                n->value = d;
            else
                n->value = t.text.toLongLong();
            return n;
        }
        case Token::Name:
            if (t.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
                return n;
            if (t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
                n->value = true;
                return n;
            }
            if (t.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
                n->value = false;
                return n;
            }
            n->kind = Node::Field;
            n->name = t.text;
            return n;
        default:
            syntaxError(t.type == Token::End ? QStringLiteral("unexpected end") : QStringLiteral("unexpected %1").arg(t.text));
        }
    }

    std::vector<Token> FTokens;
    std::size_t FPos = 0;
};

void bindNode(Node* n, const TDataSet& ds)
{
    if (!n)
        return;
    if (n->kind == Node::Field)
        n->field = ds.FieldByName(n->name);
    bindNode(n->a.get(), ds);
    bindNode(n->b.get(), ds);
}

QVariant operandValue(const Node* n)
{
    return n->kind == Node::Field ? (n->field ? n->field->Value() : QVariant()) : n->value;
}

bool compare(const Node* n, TFilterOptions options)
{
    const Node* a = n->a.get();
    const Node* b = n->b.get();
    const QVariant va = operandValue(a);
    const QVariant vb = operandValue(b);
    if (isNull(va) || isNull(vb))
        return false;
    ValueClass cls;
    if (a->kind == Node::Field)
        cls = valueClassOf(a->field->DataType());
    else if (b->kind == Node::Field)
        cls = valueClassOf(b->field->DataType());
    else
        cls = (isIntegerValue(va) || isFloatValue(va)) && (isIntegerValue(vb) || isFloatValue(vb)) ? ValueClass::Float
                                                                                                   : ValueClass::Text;
    const bool fold = options.testFlag(foCaseInsensitive);
    if (cls == ValueClass::Text || cls == ValueClass::Other) {
        const Node* lit = b->textLiteral ? b : (a->textLiteral ? a : nullptr);
        const bool partial = lit && !options.testFlag(foNoPartialCompare) && (n->op == Node::Eq || n->op == Node::Ne)
                             && lit->value.toString().endsWith(u'*');
        if (partial) {
            const Node* other = lit == b ? a : b;
            QString prefix = lit->value.toString().chopped(1);
            QString text = valueToText(operandValue(other));
            if (fold) {
                prefix = AnsiUpperCase(prefix);
                text = AnsiUpperCase(text);
            }
            const bool match = text.startsWith(prefix);
            return n->op == Node::Eq ? match : !match;
        }
    }
    const QVariant ca = comparableValue(cls, va, fold);
    const QVariant cb = comparableValue(cls, vb, fold);
    if (isNull(ca) || isNull(cb))
        return false;
    const int c = compareComparable(cls, ca, cb);
    switch (n->op) {
    case Node::Eq: return c == 0;
    case Node::Ne: return c != 0;
    case Node::Lt: return c < 0;
    case Node::Gt: return c > 0;
    case Node::Le: return c <= 0;
    case Node::Ge: return c >= 0;
    }
    return false;
}

bool evaluateNode(const Node* n, TFilterOptions options)
{
    switch (n->kind) {
    case Node::And:
        return evaluateNode(n->a.get(), options) && evaluateNode(n->b.get(), options);
    case Node::Or:
        return evaluateNode(n->a.get(), options) || evaluateNode(n->b.get(), options);
    case Node::Not:
        return !evaluateNode(n->a.get(), options);
    case Node::IsNull: {
        const bool null = isNull(operandValue(n->a.get()));
        return n->negate ? !null : null;
    }
    case Node::Compare:
        return compare(n, options);
    case Node::Field: {
        bool b = false;
        return tryToBoolean(operandValue(n), b) && b;
    }
    case Node::Literal:
        return n->value.toBool();
    }
    return false;
}

} // namespace

FilterExpression::FilterExpression(const QString& Text) : FRoot(Parser(Text).parse()) {}

FilterExpression::~FilterExpression() = default;

void FilterExpression::bind(const TDataSet& DataSet)
{
    bindNode(FRoot.get(), DataSet);
}

bool FilterExpression::evaluate(TFilterOptions Options) const
{
    return evaluateNode(FRoot.get(), Options);
}

} // namespace db
