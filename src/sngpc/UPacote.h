#pragma once

// The package sent to SNGPC: a ZIP archive (deflate, no encryption) holding one XML
// file at its root, and the package hash that identifies it to the web service.

#include <QByteArray>
#include <QString>
#include <stdexcept>

class EPacoteErro : public std::runtime_error {
public:
    explicit EPacoteErro(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
};

// Package file name for an XML file: its name with ".zip" in place of the extension
// ("ArquivoXML.XML" -> "ArquivoXML.zip", "Inventario.xml" -> "Inventario.zip").
QString NomePacote(const QString& arquivoXml);

// Writes the package of arquivoXml into pasta (an earlier file of that name is
// replaced) and returns its full path. The file is read and compressed in blocks; the
// temporary files a crashed earlier write left beside the package are removed first. A
// source whose package would be the source itself is refused. Throws EPacoteErro.
QString CriarPacote(const QString& arquivoXml, const QString& pasta);

// MD5 of the Base64 text (standard alphabet, padded, one line) of the package bytes,
// as 32 upper-case hexadecimal digits.
QString HashPacote(const QByteArray& bytesPacote);
// The same for a package file, read in blocks. Throws EPacoteErro when the file cannot be
// read or is not a package (a ZIP archive holding exactly one file).
QString CalculaHashPacote(const QString& caminhoPacote);
// Throws EPacoteErro unless the file is a ZIP archive holding exactly one file.
void VerificarPacote(const QString& caminhoPacote);
