#pragma once
// The namespace URIs the e-document service units register their ports and types under, one per role.

#include <QString>

namespace edoc {

// The default namespace of the services built on .NET, which ends in a slash; their SOAP actions are this
// namespace followed directly by the operation's name.
inline const QString kDotNetNamespace = QStringLiteral("http://tempuri.org/");
// The XML Schema namespace.
inline const QString kXmlSchemaNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema");
// SUPER's e-invoice and e-archive namespaces. The integrator owns the real URIs; these distinct
// placeholders stand for them until its service descriptions are at hand, and only the SUPER units' own
// types in those roles carry them.
inline const QString kSuperEInvoiceNamespace = QStringLiteral("urn:edoc:super:einvoice");
inline const QString kSuperEArchiveNamespace = QStringLiteral("urn:edoc:super:earchive");

} // namespace edoc
