// TUtils's walks over XML documents and JSON objects.

#include "HelperQo.h"

#include "XMLDoc.h"

#include <nlohmann/json.hpp>

bool TUtils::XmlFindNode(const TXMLDocument& XMLDoc, const QString& APath, TXMLNode*& ANode)
{
    const QStringList parts = APath.split(u'\\');
    TXMLNode* node = XMLDoc.Node();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        node = parts[i].isEmpty() ? nullptr : node->FindChild(parts[i]);
        if (!node) {
            ANode = nullptr;
            return i == parts.size() - 1;
        }
    }
    ANode = node;
    return true;
}

bool TUtils::XmlForEach(const TXMLDocument& XMLDoc, const QString& APath, const std::function<void(TXMLNode*)>& AProc)
{
    TXMLNode* node = nullptr;
    const bool found = XmlFindNode(XMLDoc, APath, node);
    if (!node)
        return found;
    if (!node->HasChildNodes()) {
        AProc(node);
        return found;
    }
    for (; node; node = node->NextElementSibling())
        AProc(node);
    return found;
}

bool TUtils::XmlForEach(const QString& XmlFile, const QString& APath, const std::function<void(TXMLNode*)>& AProc)
{
    TXMLDocument document;
    document.SetPreserveWhiteSpace(true);
    document.LoadFromFile(XmlFile);
    return XmlForEach(document, APath, AProc);
}

void TUtils::SuperObjFor(const nlohmann::ordered_json& AObj, const std::function<void(const TSuperObjectIter&)>& AProc)
{
    if (!AObj.is_object())
        return;
    for (auto it = AObj.begin(); it != AObj.end(); ++it)
        AProc(TSuperObjectIter{QString::fromStdString(it.key()), &it.value()});
}

QList<TSuperObjectIter> TUtils::SuperObjArg(const nlohmann::ordered_json& AObj)
{
    QList<TSuperObjectIter> members;
    SuperObjFor(AObj, [&members](const TSuperObjectIter& member) { members.append(member); });
    return members;
}
