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

// The four schema namespaces of the e-document platform whose types the EDM and IZIBIZ units share (its
// WSDL, archive WSDL, common and entity namespaces), and the tax authority's e-invoice namespace. The
// integrators and the tax authority own the real URIs; these distinct placeholders stand for them until their
// service descriptions are at hand.
inline const QString kPlatformWsdlNamespace = QStringLiteral("urn:edoc:platform:wsdl");
inline const QString kPlatformArchiveWsdlNamespace = QStringLiteral("urn:edoc:platform:archive-wsdl");
inline const QString kPlatformCommonNamespace = QStringLiteral("urn:edoc:platform:common");
inline const QString kPlatformEntityNamespace = QStringLiteral("urn:edoc:platform:entity");
inline const QString kTaxAuthorityEInvoiceNamespace = QStringLiteral("urn:edoc:tax-authority:einvoice");
// Published namespaces, by their URIs, byte for byte as their standards bodies publish them (peers compare them
// exactly, so none of their words may change).
inline const QString kXmlMimeNamespace = QStringLiteral("http://www.w3.org/2005/05/xmlmime");
inline const QString kXmlDSigNamespace = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
inline const QString kXAdES132Namespace = QStringLiteral("http://uri.etsi.org/01903/v1.3.2#");
inline const QString kUblUnqualifiedDataTypesNamespace =
    QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:UnqualifiedDataTypes-2");
inline const QString kCefactUnqualifiedDataTypesNamespace =
    QStringLiteral("urn:un:unece:uncefact:data:specification:UnqualifiedDataTypesSchemaModule:2");
inline const QString kCefactCoreComponentTypesNamespace =
    QStringLiteral("urn:un:unece:uncefact:data:specification:CoreComponentTypeSchemaModule:2");
inline const QString kCefactCurrencyCodeListNamespace =
    QStringLiteral("urn:un:unece:uncefact:codelist:specification:54217:2001");

} // namespace edoc
