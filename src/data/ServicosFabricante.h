#pragma once
// Keys of the section Servicos for the maker's systems: support password, customer database,
// mail server and web pages. Their defaults live with the others in Configuracao.cpp.

namespace data::servicos {

// Fixed support password (compared in lower case); never logged or shown.
inline constexpr auto SenhaSuporte = "SenhaSuporte";

// The maker's customer database (second connection). An empty server opens the file locally.
inline constexpr auto ClientesServidor = "ClientesServidor";
inline constexpr auto ClientesPorta = "ClientesPorta";
inline constexpr auto ClientesCaminho = "ClientesCaminho";
inline constexpr auto ClientesUsuario = "ClientesUsuario";
inline constexpr auto ClientesSenha = "ClientesSenha";

// The maker's mail server: SMTP with authentication, always over TLS with a verified certificate
// (STARTTLS, or implicit TLS on port 465). SmtpCertificados: a file of trusted certificates (PEM)
// in place of the system's (empty: the system's).
inline constexpr auto SmtpServidor = "SmtpServidor";
inline constexpr auto SmtpPorta = "SmtpPorta";
inline constexpr auto SmtpUsuario = "SmtpUsuario";
inline constexpr auto SmtpSenha = "SmtpSenha";
inline constexpr auto SmtpRemetente = "SmtpRemetente";
inline constexpr auto SmtpCertificados = "SmtpCertificados";

// Web pages: support page opened by the login window, notice page of the main window (empty:
// no notice panel, the browser engine is not started), address of the connectivity test.
inline constexpr auto PaginaSuporte = "PaginaSuporte";
inline constexpr auto PaginaAvisos = "PaginaAvisos";
inline constexpr auto TesteConexao = "TesteConexao";

// The maker's download server (plain HTTP file location); the raw-material table lies under it.
inline constexpr auto ServidorDownload = "ServidorDownload";

// Self-update: the HTTPS server of the update package (the path /trevalissystem/SNGPC.ZIP lies
// under it), a file of trusted certificates for it (PEM; empty: the system's), and the maker's
// Ed25519 public key that signs the package (PEM, or the 32 raw bytes in base64; empty: no update
// is accepted). The published version is read from the customer database above.
inline constexpr auto ServidorAtualizacao = "ServidorAtualizacao";
inline constexpr auto CertificadosAtualizacao = "CertificadosAtualizacao";
inline constexpr auto ChaveAtualizacao = "ChaveAtualizacao";

}  // namespace data::servicos
