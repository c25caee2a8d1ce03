#pragma once
// The translation of single texts as the general component does it (TQoGenelCmp::_), for code that
// needs no general component: the key form of a text in a language file, and the lookup through a
// language-file component (TFileSearch). Any thread.

#include <QString>

class TFileSearch;

namespace qo {

// Value as a language-file key: CR LF, then CR, then LF become "^M"; every "&" is removed; "'" becomes
// "^T". "=" stays (the form translation's key form differs here).
QString LangStrEncode(const QString& Value);
// "^M" becomes CR LF and "^T" "'".
QString LangStrDecode(const QString& Value);
// The text in Language's language: looked up in key form (LangStrEncode) and decoded; without Language
// or an entry, the decoded text itself (so "&" marks vanish when a file is loaded).
QString Translate(const QString& Value, TFileSearch* Language);
// The language file of the default general component (QoGenelVarsayilan); nullptr without one. Call it
// while that component is neither being created nor destroyed.
TFileSearch* DefaultLanguage();
// The default general component's translation of Value; Value itself while no general component exists.
QString Translate(const QString& Value);

} // namespace qo
