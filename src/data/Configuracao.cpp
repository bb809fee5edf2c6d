/*
 * Resolves the program's data folder at start-up, and reads and writes the settings file through
 * ArquivoIni. ArquivoIni keeps every line of the file in linhas_, so unknown lines, the encoding,
 * the BOM and the line breaks survive a save. The constructor decodes the file once and passes
 * each line to interpretar, which tracks the current section. ler, contem and escrever all find
 * keys through localizar, and salvar encodes with codificar only after a change. Configuracao
 * wraps one ArquivoIni with typed getters and setters for two sections, and the services section
 * falls back to a built-in table of defaults.
 */
#include "data/Configuracao.h"

#include "data/ServicosFabricante.h"
#include "data/UBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextStream>
#include <map>
#include <stdexcept>

namespace data {

namespace {

// Set by definirPastaPrograma and returned by pastaPrograma; it is empty until
// definirPastaPrograma is called.
QString g_pasta;

// One default of the services section: the key name and its value, both read as Latin-1 text.
struct PadraoServico {
    const char* chave;
    const char* valor;
};

// Defaults of the outside systems, kept in one place.
const PadraoServico kPadroesServicos[] = {
    {servicos::SenhaBanco, "masterkey"},
    {servicos::SenhaBancoAlternativa, "vordan"},
    {servicos::SNGPCHost, "sngpc.anvisa.gov.br"},
    {servicos::SenhaSuporte, "amparo"},
    {servicos::ClientesServidor, "clientes.trevalis.com.br"},
    {servicos::ClientesPorta, "3050"},
    {servicos::ClientesCaminho, "/firebird/dados/CLIENTES.FDB"},
    {servicos::ClientesUsuario, "SYSDBA"},
    {servicos::ClientesSenha, "portal"},
    {servicos::SmtpServidor, "smtp.trevalis.com.br"},
    {servicos::SmtpPorta, "587"},
    {servicos::SmtpUsuario, "suporte@trevalis.com.br"},
    {servicos::SmtpSenha, "cartas"},
    {servicos::SmtpRemetente, "suporte@trevalis.com.br"},
    {servicos::SmtpCertificados, ""},
    {servicos::PaginaSuporte, "https://www.trevalis.com.br/suporte"},
    // Empty: no notice panel. The maker's page is https://www.trevalis.com.br/slideSNGPC/slideSNGPC.html.
    {servicos::PaginaAvisos, ""},
    {servicos::TesteConexao, "http://www.msftconnecttest.com/connecttest.txt"},
    {servicos::ServidorDownload, "http://download.trevalis.com.br"},
    {servicos::ServidorAtualizacao, "https://www.trevalis.com.br"},
    {servicos::CertificadosAtualizacao, ""},
    {servicos::ChaveAtualizacao, ""},
    // Where desktop systems mount removable drives (udisks: /media/USER/LABEL or /run/media/USER/LABEL).
    {servicos::UnidadesRemoviveis, "/media/$USER;/run/media/$USER"},
};

}  // namespace

// ---------------------------------------------------------------- folder

QString resolverPastaPrograma(const QStringList& args, const QString& pastaExecutavel) {
    // The first --home found wins. A "--home" given as the last argument has no value and is
    // skipped. "--home=" is cut off by its seven characters, so "--home=/srv/x" yields "/srv/x".
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--home") && i + 1 < args.size()) return QDir(args[i + 1]).absolutePath();
        if (args[i].startsWith(QLatin1String("--home="))) return QDir(args[i].mid(7)).absolutePath();
    }
    // The environment variable comes next; an empty value counts as unset.
    const QString env = qEnvironmentVariable("FARMAVIGIL_HOME");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    const QFileInfo exe(pastaExecutavel);
    // A portable copy: an executable folder outside /usr, /bin and /sbin that the user can write
    // to keeps its data beside the program.
    if (!pastaDeProgramasDoSistema(pastaExecutavel) && exe.isDir() && exe.isWritable())
        return QDir(pastaExecutavel).absolutePath();
    // Otherwise the per-user folder is used, seeded from the shipped reference files only when it
    // does not exist yet.
    const QString usuario = pastaProgramaDoUsuario();
    criarPastaPrograma(usuario, pastaReferenciasInstaladas(pastaExecutavel));
    // The embedded engine's lock files go to /tmp/firebird by default, a folder that the first
    // user of the workstation (or a Firebird server) owns and every other user is refused.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(QDir(usuario).filePath(QStringLiteral(".firebird"))));
    return usuario;
}

bool pastaDeProgramasDoSistema(const QString& pasta) {
    // canonicalFilePath follows symbolic links, so a link elsewhere that points into /usr still
    // counts as a system folder. For a path that does not exist it is empty, hence the cleaned
    // absolute path as a fallback.
    QString p = QFileInfo(pasta).canonicalFilePath();
    if (p.isEmpty()) p = QDir::cleanPath(QDir(pasta).absolutePath());
    for (const char* raiz : {"/usr", "/bin", "/sbin"}) {
        const QString r = QString::fromLatin1(raiz);
        // Matches the root itself or any path below it: "/usr/bin" is a system folder, but "/usrx"
        // is not.
        if (p == r || p.startsWith(r + QLatin1Char('/'))) return true;
    }
    return false;
}

QString pastaProgramaDoUsuario() {
    // The XDG rule: a relative XDG_DATA_HOME is ignored.
    QString dados = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value such as "data" falls back to ~/.local/share, the same as an unset one.
    if (dados.isEmpty() || QDir::isRelativePath(dados)) dados = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dados + QStringLiteral("/farmavigil"));
}

QString pastaReferenciasInstaladas(const QString& pastaExecutavel) {
    // An executable folder /opt/x/bin gives /opt/x/share plus the program's subfolder; cleanPath
    // folds the "..".
    return QDir::cleanPath(QDir(pastaExecutavel).absoluteFilePath(QStringLiteral("../share/farmavigil")));
}

bool criarPastaPrograma(const QString& pasta, const QString& referencias) {
    // An existing folder is returned untouched, even when it is empty, so reference files are
    // copied only when the folder is created.
    if (QFileInfo(pasta).isDir()) return true;
    if (!QDir().mkpath(pasta)) return false;
    const QDir origem(referencias);
    // Only the readable plain files at the top level are copied. A missing references folder lists
    // nothing and leaves an empty folder. A file that fails to copy is skipped without an error.
    for (const QString& nome : origem.entryList(QDir::Files | QDir::Readable)) {
        const QString destino = QDir(pasta).filePath(nome);
        // Shipped read-only; the user's copy is the user's to replace.
        if (QFile::copy(origem.filePath(nome), destino))
            QFile::setPermissions(destino, QFile::permissions(destino) | QFileDevice::WriteOwner);
    }
    return true;
}

QString pastaPrograma() {
    return g_pasta;
}

void definirPastaPrograma(const QString& pasta) {
    // Stored as an absolute path, so a later change of the current folder does not move it.
    g_pasta = QDir(pasta).absolutePath();
}

QString arquivoNaPasta(const QString& pasta, const QString& nome) {
    const QDir dir(pasta);
    // An exact match is tried first, so the directory scan runs only when it is needed. Among
    // names that differ only in case, the exact one wins, otherwise the first one listed.
    if (dir.exists(nome)) return dir.filePath(nome);
    const QStringList entradas = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& e : entradas)
        if (e.compare(nome, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    // With no match, the name is returned as given, so a file can be created under it.
    return dir.filePath(nome);
}

// ---------------------------------------------------------------- INI

namespace {

// Detects UTF-16 when more than half the byte pairs have a zero in one position and none in the
// other. For example, "A=1" in little-endian is 41 00 3D 00 31 00: three zeros at odd offsets and
// none at even ones. A size that is odd or below 4 bytes is rejected.
bool ehUtf16SemBom(const QByteArray& b, bool* littleEndian) {
    // ASCII text in UTF-16: one byte of each pair is zero.
    if (b.size() < 4 || b.size() % 2) return false;
    qsizetype zerosPar = 0, zerosImpar = 0;
    for (qsizetype i = 0; i < b.size(); i += 2) {
        if (b[i] == 0) ++zerosPar;
        if (b[i + 1] == 0) ++zerosImpar;
    }
    const qsizetype pares = b.size() / 2;
    if (zerosImpar * 2 > pares && zerosPar == 0) {
        *littleEndian = true;
        return true;
    }
    if (zerosPar * 2 > pares && zerosImpar == 0) {
        *littleEndian = false;
        return true;
    }
    return false;
}

}  // namespace

// For a missing file the object stays empty: UTF-8, no BOM, CRLF. A first save therefore writes a
// new UTF-8 file.
ArquivoIni::ArquivoIni(QString caminho) : caminho_(std::move(caminho)) {
    const QFileInfo info(caminho_);
    if (!info.exists()) return;
    auto erro = [&](const QString& detalhe) {
        return ErroConfiguracao(QStringLiteral("Não foi possível ler o arquivo de configuração %1: %2")
                                    .arg(QDir::toNativeSeparators(caminho_), detalhe)
                                    .toStdString());
    };
    // The size is checked before reading. For example, 1,500,000 bytes are reported as 1465 KB
    // against the 1024 KB limit.
    if (info.size() > TamanhoMaximo)
        throw erro(QStringLiteral("o arquivo tem %1 KB e o limite é de %2 KB. Remova as linhas que não são "
                                  "configurações do programa.")
                       .arg((info.size() + 1023) / 1024)
                       .arg(TamanhoMaximo / 1024));
    QFile f(caminho_);
    if (!f.open(QIODevice::ReadOnly)) throw erro(f.errorString());
    // Read at most one byte past the limit: the file may have grown since it was measured.
    const QByteArray bytes = f.read(TamanhoMaximo + 1);
    if (f.error() != QFileDevice::NoError) throw erro(f.errorString());
    if (bytes.size() > TamanhoMaximo)
        throw erro(QStringLiteral("o arquivo passa do limite de %1 KB.").arg(TamanhoMaximo / 1024));

    QString secao;
    bool le = true;
    // A BOM decides the byte order. Without one, ehUtf16SemBom may still detect UTF-16 and set le.
    // When a BOM is present the heuristic is skipped by short-circuit evaluation.
    const bool bomLe = bytes.startsWith("\xFF\xFE"), bomBe = bytes.startsWith("\xFE\xFF");
    if (bomLe || bomBe || ehUtf16SemBom(bytes, &le)) {
        bom_ = bomLe || bomBe;
        if (bom_) le = bomLe;
        codificacao_ = le ? Codificacao::Utf16LE : Codificacao::Utf16BE;
        QStringDecoder dec(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Stateless);
        // The whole text is decoded at once, without the BOM; any invalid sequence rejects the
        // file.
        const QString texto = dec.decode(bytes.mid(bom_ ? 2 : 0));
        if (dec.hasError()) throw erro(QStringLiteral("o texto em UTF-16 está danificado."));
        // CRLF is kept when any line ends in CRLF. It is also used for a file with no line break
        // at all, which has no break to copy.
        crlf_ = texto.contains(QLatin1String("\r\n")) || !texto.contains(QLatin1Char('\n'));
        for (QString l : texto.split(QLatin1Char('\n'))) {
            if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
            // UTF-16 lines carry no raw bytes, because codificar re-encodes the whole text for
            // these encodings.
            interpretar(l, {}, true, secao);
        }
    } else {
        // The UTF-8 BOM is remembered so that codificar writes it back.
        bom_ = bytes.startsWith("\xEF\xBB\xBF");
        const QByteArray corpo = bytes.mid(bom_ ? 3 : 0);
        crlf_ = corpo.contains("\r\n") || !corpo.contains('\n');
        // Line by line: one stray Latin-1 byte must not turn the UTF-8 of every other line into
        // other characters (a path holding "Açaí" would name another file).
        bool latin1 = false, utf8 = false;
        qsizetype inicio = 0;
        // The "<=" makes the text after the last break a line as well. "a\n" gives the lines "a"
        // and "", and the trailing blank line is removed after the loop.
        while (inicio <= corpo.size()) {
            qsizetype fim = corpo.indexOf('\n', inicio);
            if (fim < 0) fim = corpo.size();
            QByteArray l = corpo.mid(inicio, fim - inicio);
            if (l.endsWith('\r')) l.chop(1);
            // A fresh stateless decoder for each line, so an error in one line cannot carry over
            // into the next.
            QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            QString texto = dec.decode(l);
            if (dec.hasError()) {
                texto = QString::fromLatin1(l);
                latin1 = true;
            } else if (texto.size() != l.size()) {
                utf8 = true;  // some character took more than one byte
            }
            // The raw bytes go with the line, so codificar can write an unchanged line back
            // exactly as it was read.
            interpretar(texto, l, true, secao);
            inicio = fim + 1;
        }
        // Changed lines follow the file: Latin-1 when its other characters are, else UTF-8.
        codificacao_ = latin1 && !utf8 && !bom_ ? Codificacao::Latin1 : Codificacao::Utf8;
    }
    while (!linhas_.empty() && linhas_.back().texto.trimmed().isEmpty()) linhas_.pop_back();
}

// A trimmed "[...]" line starts a section, and the header line itself carries the new section. A
// key line contains "=" and does not start with ";" or "#". It is split at the first "=", so "a =
// b=c" gives key "a" and value "b=c". Every other line is kept with an empty key.
void ArquivoIni::interpretar(const QString& l, QByteArray bruto, bool original, QString& secao) {
    Linha linha{l, secao, {}, {}, std::move(bruto), original};
    const QString t = l.trimmed();
    if (t.startsWith('[') && t.endsWith(']')) {
        secao = t.mid(1, t.size() - 2).trimmed();
        linha.secao = secao;
    } else if (!t.isEmpty() && !t.startsWith(';') && !t.startsWith('#') && t.contains('=')) {
        const auto eq = t.indexOf('=');
        linha.chave = t.left(eq).trimmed();
        linha.valor = t.mid(eq + 1).trimmed();
    }
    linhas_.push_back(std::move(linha));
}

// A linear search in which the first matching key wins, so a repeated key's later copies are never
// read or written. Header and comment lines have empty keys and are skipped.
int ArquivoIni::localizar(const QString& secao, const QString& chave) const {
    for (size_t i = 0; i < linhas_.size(); ++i) {
        const Linha& l = linhas_[i];
        if (!l.chave.isEmpty() && l.secao.compare(secao, Qt::CaseInsensitive) == 0 &&
            l.chave.compare(chave, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool ArquivoIni::contem(const QString& secao, const QString& chave) const {
    return localizar(secao, chave) >= 0;
}

QString ArquivoIni::ler(const QString& secao, const QString& chave, const QString& padrao) const {
    const int i = localizar(secao, chave);
    return i < 0 ? padrao : linhas_[static_cast<size_t>(i)].valor;
}

void ArquivoIni::escrever(const QString& secao, const QString& chave, const QString& valor) {
    // Line breaks are removed so that a value cannot split into extra lines of the file.
    const QString limpo = QString(valor).remove('\r').remove('\n');
    const int i = localizar(secao, chave);
    if (i >= 0) {
        Linha& l = linhas_[static_cast<size_t>(i)];
        // When the value is the same, nothing changes and alterado_ is left as it was, so salvar
        // may skip the write.
        if (l.valor == limpo) return;
        l.valor = limpo;
        // The rewritten line loses its original spacing, and its raw bytes are no longer written.
        l.texto = l.chave + QLatin1Char('=') + limpo;
        l.original = false;
        alterado_ = true;
        return;
    }
    alterado_ = true;
    // Append to the end of the section, or add the section.
    int fim = -1;
    // Finds the last line of the section, including any blank lines that trail it.
    for (size_t k = 0; k < linhas_.size(); ++k)
        if (linhas_[k].secao.compare(secao, Qt::CaseInsensitive) == 0) fim = static_cast<int>(k);
    Linha nova{chave + QLatin1Char('=') + limpo, secao, chave, limpo, {}, false};
    if (fim < 0) {
        // The blank separator is labelled with the previous section, so it counts as that
        // section's trailing line and not as part of the new section.
        if (!linhas_.empty()) linhas_.push_back(Linha{QString(), linhas_.back().secao, {}, {}, {}, false});
        linhas_.push_back(Linha{QLatin1Char('[') + secao + QLatin1Char(']'), secao, {}, {}, {}, false});
        linhas_.push_back(nova);
        return;
    }
    // Steps back over trailing blank lines so the new key follows the last non-blank line. In
    // "[A]", "x=1", "" the key lands right after "x=1". The condition fim > 0 stops the loop at
    // the first line.
    while (fim > 0 && linhas_[static_cast<size_t>(fim)].texto.trimmed().isEmpty() &&
           linhas_[static_cast<size_t>(fim)].chave.isEmpty())
        --fim;
    linhas_.insert(linhas_.begin() + fim + 1, nova);
}

QByteArray ArquivoIni::codificar() const {
    const QLatin1String quebra(crlf_ ? "\r\n" : "\n");
    if (codificacao_ == Codificacao::Utf16LE || codificacao_ == Codificacao::Utf16BE) {
        QString texto;
        // For UTF-16 every line is re-encoded, with a break after each one, so the file ends with
        // a break.
        for (const Linha& l : linhas_) texto += l.texto + quebra;
        QStringEncoder enc(codificacao_ == Codificacao::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           bom_ ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return enc.encode(texto);
    }
    QByteArray out;
    if (bom_) out += "\xEF\xBB\xBF";
    for (const Linha& l : linhas_) {
        // Unchanged 8-bit lines are copied byte for byte, including lines that were decoded as
        // Latin-1.
        if (l.original) {
            out += l.bruto;
        } else if (codificacao_ == Codificacao::Latin1) {
            // A character Latin-1 cannot hold keeps this one line in UTF-8 (read back line by line).
            bool cabe = true;
            // "€" (U+20AC) does not fit in Latin-1, so that one line goes out in UTF-8 while the
            // rest of the file stays Latin-1.
            for (const QChar c : l.texto) cabe = cabe && c.unicode() <= 0xFF;
            out += cabe ? l.texto.toLatin1() : l.texto.toUtf8();
        } else {
            out += l.texto.toUtf8();
        }
        out += quebra;
    }
    return out;
}

void ArquivoIni::salvar() const {
    // With no change, nothing is written at all, even when the file does not exist yet.
    if (!alterado_) return;
    auto erro = [&](const QString& detalhe) {
        return std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo de configuração %1: %2")
                                      .arg(QDir::toNativeSeparators(caminho_), detalhe)
                                      .toStdString());
    };
    // Checked before QSaveFile creates anything, so the permission rule applies only to a truly
    // new file.
    const bool novo = !QFileInfo::exists(caminho_);
    QSaveFile f(caminho_);
    // Unbuffered, so that a full disk fails the write instead of leaving a truncated file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) throw erro(f.errorString());
    // It holds credentials of outside services: a new file is for its owner only. An existing
    // file keeps the permissions it has.
    if (novo && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) throw erro(f.errorString());
    const QByteArray out = codificar();
    // QSaveFile replaces the target only on commit; a short write or a failed commit leaves the
    // old file in place.
    if (f.write(out) != out.size() || !f.commit()) throw erro(f.errorString());
}

// ---------------------------------------------------------------- vordane.ini

Configuracao::Configuracao(const QString& pasta)
    : pasta_(QDir(pasta).absolutePath()), ini_(arquivoNaPasta(pasta_, QString::fromLatin1(NomeArquivo))) {}

QString Configuracao::texto(const QString& chave, const QString& padrao) const {
    return ini_.ler(QString::fromLatin1(Secao), chave, padrao);
}

int Configuracao::inteiro(const QString& chave, int padrao) const {
    bool ok = false;
    const int v = texto(chave).toInt(&ok);
    return ok ? v : padrao;
}

// Accepts true or false in any case, otherwise an integer in which any non-zero number means true.
// "2" gives true, "0" gives false, and "sim" gives padrao.
bool Configuracao::booleano(const QString& chave, bool padrao) const {
    const QString v = texto(chave).trimmed();
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n != 0 : padrao;
}

void Configuracao::gravarTexto(const QString& chave, const QString& valor) {
    ini_.escrever(QString::fromLatin1(Secao), chave, valor);
}

// A value written in another form ("01", "true") that means the same is left as it is.
void Configuracao::gravarInteiro(const QString& chave, int valor) {
    bool ok = false;
    // ok is set by the same toInt call that the comparison uses. If "01" is stored and valor is 1,
    // the write is skipped.
    if (texto(chave).toInt(&ok) == valor && ok) return;
    gravarTexto(chave, QString::number(valor));
}

void Configuracao::gravarBooleano(const QString& chave, bool valor) {
    // Passing !valor as the default makes an unreadable value differ from valor, so it gets
    // rewritten. A stored "true" when valor is true is left alone, and an absent key is always
    // written.
    if (ini_.contem(QString::fromLatin1(Secao), chave) && booleano(chave, !valor) == valor) return;
    gravarTexto(chave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

QString Configuracao::servidor() const {
    return texto(chaves::Servidor).trimmed();
}

QString Configuracao::caminhoBanco() const {
    const QString c = texto(chaves::Caminho).trimmed();
    // With no path set, the default database file in the program folder is used.
    if (c.isEmpty()) return QDir(pasta_).filePath(QStringLiteral("VORDANE.FDB"));
    // A local relative path belongs to the program folder, never to the current folder; a
    // server resolves its own paths (and aliases).
    if (servidor().isEmpty() && QDir::isRelativePath(c)) return QDir::cleanPath(QDir(pasta_).filePath(c));
    return c;
}

QString Configuracao::tema() const {
    return texto(chaves::Tema, QStringLiteral("C"));
}

int Configuracao::backupAutomatico() const {
    return inteiro(chaves::BackupAutomatico, 2);
}

bool Configuracao::pesquisaAposEnter() const {
    return booleano(chaves::PesquisaAposENTER, false);
}

QString Configuracao::pastaBackup() const {
    return texto(chaves::PastaBackup).trimmed();
}

int Configuracao::protocoloHttp() const {
    return inteiro(chaves::ProtocoloHTTP, 2);
}

bool Configuracao::protocoloHttpDefinido() const {
    return ini_.contem(QString::fromLatin1(Secao), chaves::ProtocoloHTTP);
}

bool Configuracao::flagMovimentacao() const {
    return booleano(chaves::FlagMovimentacao, false);
}

bool Configuracao::flagPrincipioAtivo() const {
    return booleano(chaves::FlagPrincipioAtivo, false);
}

int Configuracao::flagClasseTerapeutica() const {
    return inteiro(chaves::FlagClasseTerapeutica, 0);
}

bool Configuracao::lancamentoMiligrama() const {
    return booleano(chaves::LancamentoMiligrama, false);
}

// A linear, case-insensitive lookup in the table. An unknown key gives an empty string, the same
// as a key whose default is empty.
QString Configuracao::padraoServico(const QString& chave) {
    for (const auto& p : kPadroesServicos)
        if (chave.compare(QLatin1String(p.chave), Qt::CaseInsensitive) == 0) return QString::fromLatin1(p.valor);
    return QString();
}

QString Configuracao::servico(const QString& chave) const {
    const QString secao = QString::fromLatin1(SecaoServicos);
    // A key present in the file wins even when its value is empty, so an empty entry overrides the
    // default.
    if (ini_.contem(secao, chave)) return ini_.ler(secao, chave);
    return padraoServico(chave);
}

void Configuracao::gravarServico(const QString& chave, const QString& valor) {
    ini_.escrever(QString::fromLatin1(SecaoServicos), chave, valor);
}

}  // namespace data
