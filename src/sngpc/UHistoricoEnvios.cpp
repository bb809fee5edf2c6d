/*
 * Keeps one folder per sending under Enviados, holding a copy of the package and an append-only
 * UTF-8 text record. NovoEnvioHistorico creates the folder and writes the record's header lines.
 * AnexarResposta, RegistrarHashAnvisa and AnexarStatus append to that record through anexar, and
 * ListarHistorico rebuilds the entries by parsing each record's header lines with lerRegistro.
 * Replies are indented by two spaces, so the parser skips them, and a later header line of a key
 * replaces an earlier one.
 */
#include "sngpc/UHistoricoEnvios.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <stdexcept>

namespace sngpc {

namespace {

const QString kFormatoData = QStringLiteral("yyyy-MM-dd");
const QString kFormatoHora = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Opens in append mode, so every call adds to the end of the record. A failed open and a write
// shorter than the text both throw runtime_error with the native path and Qt's error text.
void anexar(const QString& caminho, const QString& texto) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o histórico de envios em %1: %2")
                                     .arg(QDir::toNativeSeparators(caminho), f.errorString())
                                     .toStdString());
    const QByteArray bytes = texto.toUtf8();
    if (f.write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o histórico de envios em %1: %2")
                                     .arg(QDir::toNativeSeparators(caminho), f.errorString())
                                     .toStdString());
}

// Header lines "Chave: valor" of a record; a later line of the same key wins.
EnvioHistorico lerRegistro(const QString& pasta) {
    EnvioHistorico e;
    e.pasta = pasta;
    e.registro = QDir(pasta).filePath(QString::fromLatin1(kArquivoRegistro));
    QFile f(e.registro);
    // A missing or unreadable record still returns an entry, with only pasta and registro filled
    // and every other field at its default.
    if (!f.open(QIODevice::ReadOnly)) return e;
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString l : linhas) {
        // Replies are indented: a line of the service's text never reads as a header line.
        if (l.startsWith(QLatin1Char(' '))) continue;
        l = l.trimmed();
        const qsizetype p = l.indexOf(QStringLiteral(": "));
        // Skips lines without ": " and lines whose key would be empty. For example, "Hash: ABC"
        // gives p = 4, the key "Hash" and the value "ABC".
        if (p <= 0) continue;
        const QString chave = l.left(p);
        const QString valor = l.mid(p + 2).trimmed();
        if (chave == QLatin1String("Data e hora"))
            e.quando = QDateTime::fromString(valor, kFormatoHora);
        else if (chave == QLatin1String("Arquivo"))
            e.inventario = valor == QLatin1String("inventario");
        else if (chave == QLatin1String("De"))
            e.de = QDate::fromString(valor, kFormatoData);
        else if (chave == QLatin1String("Ate"))
            e.ate = QDate::fromString(valor, kFormatoData);
        else if (chave == QLatin1String("Envio"))
            e.modo = valor;
        else if (chave == QLatin1String("Usuario"))
            e.usuario = valor;
        else if (chave == QLatin1String("Hash"))
            e.hash = valor;
        else if (chave == QLatin1String("Hash da ANVISA"))
            e.hashAnvisa = valor;
        else if (chave == QLatin1String("Pacote"))
            e.pacote = QDir(pasta).filePath(valor);
    }
    return e;
}

}  // namespace

QString PastaEnviados(const QString& pastaPrograma) {
    return QDir(pastaPrograma).filePath(QString::fromLatin1(kPastaEnviados));
}

EnvioHistorico NovoEnvioHistorico(const QString& pastaPrograma, const QString& pacote, EnvioHistorico dados) {
    const QDir raiz(PastaEnviados(pastaPrograma));
    if (!QDir().mkpath(raiz.path()))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1.")
                                     .arg(QDir::toNativeSeparators(raiz.path()))
                                     .toStdString());
    // A caller that leaves quando unset gets the current local time, which also names the folder.
    if (!dados.quando.isValid()) dados.quando = QDateTime::currentDateTime();
    const QString base = dados.quando.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                         (dados.inventario ? QStringLiteral("-inventario") : QStringLiteral("-movimentacao"));
    QString nome = base;
    // Two sendings of the same kind in the same second get the suffixes -2, -3 and so on. exists()
    // checks for any entry with that name, not only folders.
    for (int n = 2; raiz.exists(nome); ++n) nome = base + QStringLiteral("-%1").arg(n);
    if (!raiz.mkdir(nome))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1.")
                                     .arg(QDir::toNativeSeparators(raiz.filePath(nome)))
                                     .toStdString());
    dados.pasta = raiz.filePath(nome);
    dados.registro = QDir(dados.pasta).filePath(QString::fromLatin1(kArquivoRegistro));
    const QString nomePacote = QFileInfo(pacote).fileName();
    dados.pacote = QDir(dados.pasta).filePath(nomePacote);
    // If the copy fails, the new folder is left without registro.txt, so ListarHistorico skips it.
    if (!QFile::copy(pacote, dados.pacote))
        throw std::runtime_error(QStringLiteral("Não foi possível copiar o pacote para %1.")
                                     .arg(QDir::toNativeSeparators(dados.pasta))
                                     .toStdString());
    QString t;
    t += QStringLiteral("Data e hora: ") + dados.quando.toString(kFormatoHora) + QLatin1Char('\n');
    t += QStringLiteral("Arquivo: ") +
         (dados.inventario ? QStringLiteral("inventario") : QStringLiteral("movimentacao")) + QLatin1Char('\n');
    // An invalid date writes an empty value, which lerRegistro reads back as an invalid date.
    t += QStringLiteral("De: ") + dados.de.toString(kFormatoData) + QLatin1Char('\n');
    t += QStringLiteral("Ate: ") + dados.ate.toString(kFormatoData) + QLatin1Char('\n');
    t += QStringLiteral("Envio: ") + dados.modo + QLatin1Char('\n');
    t += QStringLiteral("Usuario: ") + dados.usuario + QLatin1Char('\n');
    t += QStringLiteral("Hash: ") + dados.hash + QLatin1Char('\n');
    // The ANVISA hash is not written here; RegistrarHashAnvisa appends it later.
    t += QStringLiteral("Pacote: ") + nomePacote + QLatin1Char('\n');
    anexar(dados.registro, t);
    return dados;
}

// An entry with no record path, such as a default-constructed one, is ignored.
void AnexarResposta(const EnvioHistorico& envio, const QString& titulo, const QString& resposta) {
    if (envio.registro.isEmpty()) return;
    QString texto = resposta;
    // CR LF and lone CR become LF before the split, so every reply line gets the indent: "a\r\nb"
    // becomes "  a\n  b\n".
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString indentado;
    for (const QString& l : texto.split(QLatin1Char('\n'))) indentado += QStringLiteral("  ") + l + QLatin1Char('\n');
    anexar(envio.registro, QStringLiteral("\n--- %1 %2 ---\n%3")
                               .arg(QDateTime::currentDateTime().toString(kFormatoHora), titulo, indentado));
}

// The in-memory entry is updated even when there is no record. The appended line is not indented,
// so lerRegistro reads it as a header line, and being later it wins.
void RegistrarHashAnvisa(EnvioHistorico& envio, const QString& hashAnvisa) {
    envio.hashAnvisa = hashAnvisa;
    if (envio.registro.isEmpty()) return;
    anexar(envio.registro, QStringLiteral("\nHash da ANVISA: %1\n").arg(hashAnvisa));
}

// ListarHistorico returns the most recent sending first, so the first match is the most recent
// one. Hashes are compared trimmed and without regard to case. Blank hashes are skipped so that
// they never match an entry whose stored hash is empty.
bool AnexarStatus(const QString& pastaPrograma, const QStringList& hashes, const QString& resposta) {
    for (const EnvioHistorico& e : ListarHistorico(pastaPrograma)) {
        for (const QString& h : hashes) {
            if (h.trimmed().isEmpty()) continue;
            if (h.trimmed().compare(e.hash, Qt::CaseInsensitive) == 0 ||
                h.trimmed().compare(e.hashAnvisa, Qt::CaseInsensitive) == 0) {
                AnexarResposta(e, QStringLiteral("Status da validação"), resposta);
                return true;
            }
        }
    }
    return false;
}

std::vector<EnvioHistorico> ListarHistorico(const QString& pastaPrograma) {
    std::vector<EnvioHistorico> lista;
    const QDir raiz(PastaEnviados(pastaPrograma));
    // A missing Enviados folder gives an empty list. Folders without registro.txt are not listed.
    for (const QFileInfo& d : raiz.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!QFileInfo::exists(QDir(d.filePath()).filePath(QString::fromLatin1(kArquivoRegistro)))) continue;
        lista.push_back(lerRegistro(d.filePath()));
    }
    // Folder names start with the time: reverse name order is most recent first.
    std::reverse(lista.begin(), lista.end());
    return lista;
}

// Gives an empty string when the record cannot be opened.
QString TextoRegistro(const EnvioHistorico& envio) {
    QFile f(envio.registro);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace sngpc
