/*
 * Imports the reference text files into the database and copies the shipped files into a folder.
 * Each file is read whole, decoded by its byte order mark or else byte by byte as Windows-1252,
 * and split into lines. Fixed-width medicine lines feed the guide table and laboratories,
 * committed in batches. Raw-material INSERT statements are first checked by a small tokenizer and
 * parser, then run with bound values in one transaction. Prescriber lines are inserted in one
 * transaction per selected state.
 */
#include "registries/UReferencias.h"

#include "data/Configuracao.h"
#include "data/UDatacliente.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <memory>

namespace registries {

namespace {

constexpr int kLote = 2000;  // rows per commit of the guide import

// Windows-1252 letters of 0x80-0x9F; the rest of the byte range is Latin-1.
constexpr char16_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Takes a fixed-width field with a 1-based start and trims it; campo(l, 11, 2) takes the 11th and
// 12th characters. A short line gives a shorter or empty field.
QString campo(const QString& linha, int inicio, int tamanho) {
    return linha.mid(inicio - 1, tamanho).trimmed();
}

// True when the first PADRAO row holds a fixed module name. In that case the guide import leaves
// LABORATORIOS and PRODUTOS alone and stores no laboratory code.
bool bancoCompartilhado(data::TDatacliente& dm) {
    return dm.ConsultarValor(QStringLiteral("SELECT FIRST 1 MODULO FROM PADRAO")).toString().trimmed() ==
           QLatin1String("DROVANTIS");
}

// --- a small tokenizer for the raw-material inserts ------------------------------------

struct Token {
    enum Tipo { Palavra, Texto, Numero, Simbolo, Invalido } tipo = Invalido;
    QString valor;
};

// Splits a statement into words, string literals, numbers and the symbols ( ) , ;. Anything
// else (comments, quoted identifiers, operators, parameters) yields an invalid token.
std::vector<Token> tokens(const QString& s) {
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == u'_' || s.at(j) == u'$')) ++j;
            out.push_back({Token::Palavra, s.mid(i, j - i).toUpper()});
            i = j;
        } else if (c == u'\'') {
            // A doubled quote inside a literal becomes one quote, so 'it''s' gives it's. A literal
            // without a closing quote makes the whole result a single invalid token.
            QString v;
            qsizetype j = i + 1;
            bool fechado = false;
            while (j < n) {
                if (s.at(j) == u'\'') {
                    if (j + 1 < n && s.at(j + 1) == u'\'') {
                        v += u'\'';
                        j += 2;
                        continue;
                    }
                    fechado = true;
                    ++j;
                    break;
                }
                v += s.at(j++);
            }
            if (!fechado) return {{Token::Invalido, {}}};
            out.push_back({Token::Texto, v});
            i = j;
        } else if (c.isDigit() || ((c == u'-' || c == u'+') && i + 1 < n && s.at(i + 1).isDigit())) {
            qsizetype j = i + 1;
            bool ponto = false;
            while (j < n && (s.at(j).isDigit() || (s.at(j) == u'.' && !ponto))) {
                if (s.at(j) == u'.') ponto = true;
                ++j;
            }
            out.push_back({Token::Numero, s.mid(i, j - i)});
            i = j;
        } else if (c == u'(' || c == u')' || c == u',' || c == u';') {
            out.push_back({Token::Simbolo, QString(c)});
            ++i;
        } else {
            // Any other character turns the whole statement into one invalid token, which the
            // parser never accepts.
            return {{Token::Invalido, {}}};
        }
    }
    return out;
}

// INSERT INTO {INSUMOS|PRINCIPIOSATIVOS} [(col, ...)] VALUES (literal, ...) [;]
bool analisarInsert(const QString& texto, ComandoInsumo& cmd) {
    // Walks the tokens with p. palavra and simbolo consume a token only when it matches, so a
    // failed test leaves p where it was for the next alternative.
    const std::vector<Token> t = tokens(texto);
    size_t p = 0;
    const auto palavra = [&](const char* w) {
        if (p < t.size() && t[p].tipo == Token::Palavra && t[p].valor == QLatin1String(w)) {
            ++p;
            return true;
        }
        return false;
    };
    const auto simbolo = [&](char16_t ch) {
        if (p < t.size() && t[p].tipo == Token::Simbolo && t[p].valor.at(0) == ch) {
            ++p;
            return true;
        }
        return false;
    };
    if (!palavra("INSERT") || !palavra("INTO")) return false;
    if (p >= t.size() || t[p].tipo != Token::Palavra) return false;
    cmd.tabela = t[p++].valor;
    // Only these two tables are accepted.
    if (cmd.tabela != QLatin1String("INSUMOS") && cmd.tabela != QLatin1String("PRINCIPIOSATIVOS")) return false;
    cmd.colunas.clear();
    cmd.valores.clear();
    if (simbolo(u'(')) {
        do {
            // A column name must be a word other than VALUES, and each name may appear only once.
            if (p >= t.size() || t[p].tipo != Token::Palavra || t[p].valor == QLatin1String("VALUES")) return false;
            if (cmd.colunas.contains(t[p].valor)) return false;
            cmd.colunas << t[p++].valor;
        } while (simbolo(u','));
        if (!simbolo(u')')) return false;
    }
    if (!palavra("VALUES") || !simbolo(u'(')) return false;
    do {
        if (p >= t.size()) return false;
        const Token& v = t[p];
        // Values may only be string literals, numbers (kept as their text) or NULL; expressions
        // and function calls are refused.
        if (v.tipo == Token::Texto) {
            cmd.valores << v.valor;
        } else if (v.tipo == Token::Numero) {
            cmd.valores << v.valor;
        } else if (v.tipo == Token::Palavra && v.valor == QLatin1String("NULL")) {
            cmd.valores << QVariant();
        } else {
            return false;
        }
        ++p;
    } while (simbolo(u','));
    if (!simbolo(u')')) return false;
    // The trailing semicolon is optional, but no token may follow the statement.
    simbolo(u';');
    if (p != t.size()) return false;
    // Without a column list any count of values passes; with one, the counts must be equal.
    return cmd.colunas.isEmpty() || cmd.colunas.size() == cmd.valores.size();
}

// Rebuilds the insert from the parsed table and columns with one ? per value, so the literals are
// bound rather than written into the statement text.
QString sqlComando(const ComandoInsumo& c) {
    QStringList marcas;
    for (int i = 0; i < c.valores.size(); ++i) marcas << QStringLiteral("?");
    const QString colunas = c.colunas.isEmpty() ? QString() : QLatin1String(" (") + c.colunas.join(", ") + u')';
    return QStringLiteral("INSERT INTO %1%2 VALUES (%3)").arg(c.tabela, colunas, marcas.join(", "));
}

}  // namespace

// ---------------------------------------------------------------- reading

QString DecodificarReferencia(const QByteArray& bruto) {
    // A UTF-8 or UTF-16 byte order mark selects that decoding and is dropped. Without one, each
    // byte maps to exactly one character.
    if (bruto.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bruto.mid(3));
    if (bruto.startsWith("\xFF\xFE") || bruto.startsWith("\xFE\xFF")) {
        QStringDecoder d(bruto.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return d.decode(bruto.mid(2));
    }
    QString s;
    s.resize(bruto.size());
    QChar* out = s.data();
    // Bytes from 0x80 to 0x9F are looked up in kCp1252 at index b - 0x80; every other byte becomes
    // the character with the same code.
    for (const char ch : bruto) {
        const auto b = static_cast<unsigned char>(ch);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252[b - 0x80]) : QChar(b);
    }
    return s;
}

// \r\n, \r and \n each end a line, and \r\n counts once. Text after the last break is kept, but a
// final break adds no empty line. For example, "a\r\nb\n\nc" gives a, b, an empty line and c.
QStringList DividirLinhas(const QString& texto) {
    QStringList linhas;
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (c != u'\n' && c != u'\r') continue;
        linhas << texto.mid(inicio, i - inicio);
        if (c == u'\r' && i + 1 < n && texto.at(i + 1) == u'\n') ++i;
        inicio = i + 1;
    }
    if (inicio < n) linhas << texto.mid(inicio);
    return linhas;
}

// Throws ErroReferencia with a message for the user when the file is missing or cannot be opened.
QStringList LerLinhasReferencia(const QString& caminho) {
    QFile f(caminho);
    const QString nome = QFileInfo(caminho).fileName();
    if (!f.exists())
        throw ErroReferencia(QStringLiteral("O arquivo %1 não foi encontrado na pasta do sistema (%2).")
                                 .arg(nome, QDir::toNativeSeparators(QFileInfo(caminho).absolutePath())));
    if (!f.open(QIODevice::ReadOnly))
        throw ErroReferencia(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(nome, f.errorString()));
    return DividirLinhas(DecodificarReferencia(f.readAll()));
}

// ---------------------------------------------------------------- MEDICAMENTOS.TXT

LinhaMedicamento LerLinhaMedicamento(const QString& linha) {
    LinhaMedicamento m;
    m.tomada = !campo(linha, 243, 13).isEmpty() && !campo(linha, 489, 13).isEmpty();
    bool ok = false;
    m.laboratorio = campo(linha, 11, 6).toInt(&ok);
    // A blank or non-numeric laboratory code becomes 0, which the guide import treats as no
    // laboratory.
    if (!ok) m.laboratorio = 0;
    m.nomeLaboratorio = campo(linha, 17, 30);
    m.produto = campo(linha, 47, 45);
    m.apresentacao = campo(linha, 92, 45);
    m.codigoBarras = campo(linha, 253, 13);
    m.registroMS = campo(linha, 499, 13);
    return m;
}

ResultadoGuia ImportarGuiaFarmacia(data::TDatacliente& dm, const QString& arquivo, Andamento* andamento) {
    const QStringList linhas = LerLinhasReferencia(arquivo);
    const bool proprio = !bancoCompartilhado(dm);
    ResultadoGuia r;
    r.linhas = static_cast<int>(linhas.size());

    dm.GarantirConexao();
    fb::Attachment& att = dm.IBVordane();
    // In an own database the laboratories are rebuilt from the file, so the existing ones are
    // deleted first, outside the batch transaction.
    if (proprio) dm.Executar(QStringLiteral("DELETE FROM LABORATORIOS"));

    // Keys already present, so that duplicates are skipped without a refused insert.
    QSet<QString> codigos, registros;
    QSet<int> laboratorios;
    for (const fb::Row& row :
         dm.Consultar(QStringLiteral("SELECT CODIGODEBARRAS, REGISTROMS FROM TABELAGUIADAFARMACIA"))) {
        codigos.insert(row.at(0).toString());
        registros.insert(row.at(1).toString());
    }
    for (const fb::Row& row : dm.Consultar(QStringLiteral("SELECT CODIGO FROM LABORATORIOS")))
        laboratorios.insert(row.at(0).toInt());

    if (andamento) andamento->iniciar(QStringLiteral("Criando Tabela Auxiliar..."), r.linhas);
    // The statements belong to the transaction, so preparar creates them again after each commit.
    auto tra = std::make_unique<fb::Transaction>(att);
    std::unique_ptr<fb::Statement> guia, lab;
    const auto preparar = [&] {
        guia = std::make_unique<fb::Statement>(
            *tra, QStringLiteral("INSERT INTO TABELAGUIADAFARMACIA (CODIGODEBARRAS, REGISTROMS, PRODUTO, "
                                 "APRESENTACAO, LABORATORIO) VALUES (:CODIGODEBARRAS, :REGISTROMS, :PRODUTO, "
                                 ":APRESENTACAO, :LABORATORIO)"));
        lab = std::make_unique<fb::Statement>(
            *tra, QStringLiteral("INSERT INTO LABORATORIOS (CODIGO, NOME) VALUES (:CODIGO, :NOME)"));
        guia->setEmptyStringsAsNull(true);
        lab->setEmptyStringsAsNull(true);
    };
    preparar();
    int pendentes = 0;
    const auto comitar = [&] {
        // The statements are released before the commit that ends their transaction.
        guia.reset();
        lab.reset();
        tra->commit();
        dm.FazBackup = true;
    };
    for (const QString& texto : linhas) {
        const LinhaMedicamento m = LerLinhaMedicamento(texto);
        if (m.tomada) {
            // A line is skipped when either its bar code or its registration is already known,
            // whether from the table or from an earlier line of the file.
            if (!codigos.contains(m.codigoBarras) && !registros.contains(m.registroMS)) {
                guia->set("CODIGODEBARRAS", m.codigoBarras);
                guia->set("REGISTROMS", m.registroMS);
                // Product and presentation are cut to 50 characters.
                guia->set("PRODUTO", m.produto.left(50));
                guia->set("APRESENTACAO", m.apresentacao.left(50));
                guia->set("LABORATORIO", proprio ? QVariant(m.laboratorio) : QVariant());
                try {
                    guia->execute();
                    codigos.insert(m.codigoBarras);
                    registros.insert(m.registroMS);
                    ++r.gravadas;
                    ++pendentes;
                } catch (const fb::Error&) {
                    // a refused row is skipped, as a duplicate is
                }
            }
            // A laboratory is added once per code, even for a line whose guide row was skipped.
            if (proprio && m.laboratorio != 0 && !laboratorios.contains(m.laboratorio)) {
                lab->set("CODIGO", m.laboratorio);
                lab->set("NOME", m.nomeLaboratorio);
                lab->execute();
                laboratorios.insert(m.laboratorio);
                ++r.laboratorios;
                ++pendentes;
            }
        }
        if (andamento) andamento->avancar();
        // Only inserts count toward a batch. With kLote at 2000, the 2000th pending insert
        // triggers a commit, a new start on the same transaction object and new statements.
        if (pendentes >= kLote) {
            comitar();
            tra->start();
            preparar();
            pendentes = 0;
        }
    }
    // Commits the last partial batch, even when it holds no insert.
    comitar();
    // In an own database the products table is emptied after the guide is committed.
    if (proprio) dm.Executar(QStringLiteral("DELETE FROM PRODUTOS"));
    if (andamento) andamento->terminar();
    return r;
}

// ---------------------------------------------------------------- INSUMOS.TXT

VerificacaoInsumos VerificarInsumos(const QStringList& linhas) {
    VerificacaoInsumos v;
    const qsizetype n = linhas.size();
    // Lines that belong to an accepted statement (its first or its second line).
    std::vector<bool> usada(static_cast<size_t>(n), false);
    // Each line containing INSERT is parsed together with the line after it, so one statement may
    // span two lines; c.linha is 1-based. The first refused statement clears every command and
    // reports its line.
    for (qsizetype i = 0; i < n; ++i) {
        if (!linhas.at(i).contains(QLatin1String("INSERT"))) continue;
        ComandoInsumo c;
        c.linha = static_cast<int>(i + 1);
        const QString texto = i + 1 < n ? linhas.at(i) + u'\n' + linhas.at(i + 1) : linhas.at(i);
        if (!analisarInsert(texto, c)) {
            v.comandos.clear();
            v.linhaRecusada = c.linha;
            return v;
        }
        usada[static_cast<size_t>(i)] = true;
        if (i + 1 < n) usada[static_cast<size_t>(i + 1)] = true;
        v.comandos.push_back(std::move(c));
    }
    // Any nonblank line not taken by an accepted statement refuses the whole file, so the file may
    // hold only those statements and blank lines.
    for (qsizetype i = 0; i < n; ++i)
        if (!usada[static_cast<size_t>(i)] && !linhas.at(i).trimmed().isEmpty()) {
            v.comandos.clear();
            v.linhaRecusada = static_cast<int>(i + 1);
            return v;
        }
    return v;
}

int ImportarInsumos(data::TDatacliente& dm, const QString& arquivo, Andamento* andamento) {
    const QStringList linhas = LerLinhasReferencia(arquivo);
    const VerificacaoInsumos v = VerificarInsumos(linhas);
    const QString nome = QString::fromLatin1(ArquivoInsumos);
    // The file is checked before any database work, so a refused file changes nothing.
    if (!v.aceita())
        throw ErroReferencia(QStringLiteral("O arquivo %1 contém um comando não permitido na linha %2: nenhum insumo "
                                            "foi importado. Corrija o arquivo e abra o sistema novamente.")
                                 .arg(nome)
                                 .arg(v.linhaRecusada));
    if (andamento) andamento->iniciar(QStringLiteral("Importando Princípios Ativos"), static_cast<int>(linhas.size()));
    dm.GarantirConexao();
    // All statements run in one transaction. One refusal rolls back every insert, and the error
    // names the line of that statement.
    fb::Transaction tra(dm.IBVordane());
    int linhaAtual = 0;
    int avancadas = 0;
    try {
        for (const ComandoInsumo& c : v.comandos) {
            linhaAtual = c.linha;
            fb::Statement st(tra, sqlComando(c), fb::ParamStyle::Positional);
            st.setEmptyStringsAsNull(true);
            for (int i = 0; i < c.valores.size(); ++i) st.set(i, c.valores.at(i));
            st.execute();
            // Progress moves up to the line of the statement just run, so it follows file lines
            // rather than statements.
            for (; andamento && avancadas < c.linha; ++avancadas) andamento->avancar();
        }
        tra.commit();
    } catch (const fb::Error& e) {
        tra.rollback();
        if (andamento) andamento->terminar();
        throw ErroReferencia(QStringLiteral("O arquivo %1 foi recusado pelo banco de dados na linha %2: nenhum insumo "
                                            "foi importado.\n%3")
                                 .arg(nome)
                                 .arg(linhaAtual)
                                 .arg(e.message()));
    }
    dm.FazBackup = true;
    if (andamento) {
        // Completes the progress for the lines after the last statement.
        for (; avancadas < linhas.size(); ++avancadas) andamento->avancar();
        andamento->terminar();
    }
    return static_cast<int>(v.comandos.size());
}

// ---------------------------------------------------------------- Prescritores.txt

LinhaPrescritor LerLinhaPrescritor(const QString& linha) {
    // Registration comes from characters 1 to 10, state from 11 and 12, and name from 16 for up to
    // 100 characters.
    return {campo(linha, 1, 10), campo(linha, 11, 2), campo(linha, 16, 100)};
}

// States in a fixed order. The prescriber import goes state by state in this order, so a state
// that is not in this list is never imported.
const QStringList& Estados() {
    static const QStringList lista{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                   "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    return lista;
}

int ContarPrescritores(const QStringList& linhas, const QString& estado) {
    int n = 0;
    for (const QString& l : linhas)
        if (campo(l, 11, 2) == estado) ++n;
    return n;
}

// Each selected state gets its own transaction, committed after its lines, so one state is stored
// before the next one starts. A refused line is skipped without being counted, but it still
// advances the progress.
int ImportarPrescritores(data::TDatacliente& dm, const QStringList& linhas, const QStringList& estados,
                         Andamento* andamento) {
    int inseridos = 0;
    dm.GarantirConexao();
    for (const QString& uf : Estados()) {
        if (!estados.contains(uf)) continue;
        if (andamento)
            andamento->iniciar(QStringLiteral("Importando Prescritores de ") + uf, ContarPrescritores(linhas, uf));
        fb::Transaction tra(dm.IBVordane());
        fb::Statement st(tra, QStringLiteral("INSERT INTO PRESCRITORES (NOME, CONSELHO, ESTADO, REGISTRO) "
                                             "VALUES (:NOME, 'CRM', :ESTADO, :REGISTRO)"));
        st.setEmptyStringsAsNull(true);
        for (const QString& l : linhas) {
            const LinhaPrescritor p = LerLinhaPrescritor(l);
            if (p.estado != uf) continue;
            try {
                st.set("NOME", p.nome);
                st.set("ESTADO", p.estado);
                st.set("REGISTRO", p.registro);
                st.execute();
                ++inseridos;
            } catch (const fb::Error&) {
                // a refused line is skipped without a message
            }
            if (andamento) andamento->avancar();
        }
        tra.commit();
        dm.FazBackup = true;
    }
    if (andamento) andamento->terminar();
    return inseridos;
}

// ---------------------------------------------------------------- shipped files

QStringList ArquivosReferencia() {
    return {QString::fromLatin1(ArquivoMedicamentos), QString::fromLatin1(ArquivoInsumos),
            QString::fromLatin1(ArquivoPrescritores), QString::fromLatin1(ArquivoTabela)};
}

// Copies each reference file from the Qt resources into the folder, unless the destination already
// exists or the resource is absent. Returns the names actually copied.
QStringList CopiarReferenciasPadrao(const QString& pasta) {
    QStringList copiados;
    QDir().mkpath(pasta);
    for (const QString& nome : ArquivosReferencia()) {
        const QString destino = data::arquivoNaPasta(pasta, nome);
        if (QFile::exists(destino)) continue;
        const QString origem = QStringLiteral(":/dados/") + nome;
        if (!QFile::exists(origem)) continue;
        if (QFile::copy(origem, destino)) {
            // A file copied from Qt resources keeps the resource's read-only permission, so owner
            // read and write and read for others are set explicitly.
            QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            copiados << nome;
        }
    }
    return copiados;
}

}  // namespace registries
