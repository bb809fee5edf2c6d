// The settings file: reading the largest accepted vordane.ini (1 MB) and refusing a 56 MB one.
#include "Bench.h"
#include "data/Configuracao.h"

#include <QDir>
#include <QFile>

namespace {

// Writes a [Vordane] section and then filler keys until the buffer is within 40 bytes of
// `tamanho`. It returns silently if the file cannot be opened.
void gravarIni(const QString& pasta, qint64 tamanho) {
    QFile f(QDir(pasta).filePath(QStringLiteral("vordane.ini")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QByteArray b = "[Vordane]\r\nCaminho=/dados/A\xC3\xA7\x61\xC3\xAD/VORDANE.FDB\r\nTema=E\r\n[Outros]\r\n";
    for (int i = 0; b.size() < tamanho - 40; ++i) b += "Chave" + QByteArray::number(i) + "=valor qualquer\r\n";
    // The last filler line can run past the target, so left(tamanho) trims the file to exactly
    // `tamanho` bytes.
    f.write(b.left(tamanho));
}

const bench::Registro configuracao("configuracao", [](bench::Contexto& c) {
    // The first file is exactly the largest size the settings reader accepts.
    gravarIni(c.pasta, data::ArquivoIni::TamanhoMaximo);
    QString caminho;
    const double leitura = bench::medianaMs(5, [&] { caminho = data::Configuracao(c.pasta).caminhoBanco(); });
    c.figura(QStringLiteral("settings_read_1mb"), leitura, QStringLiteral("ms"));
    const double gravacao = bench::medianaMs(5, [&] {
        data::Configuracao cfg(c.pasta);
        // Flips the flag on each run, so every save writes a changed value.
        cfg.gravarBooleano(data::chaves::FlagMovimentacao, !cfg.flagMovimentacao());
        cfg.salvar();
    });
    c.figura(QStringLiteral("settings_read_change_save_1mb"), gravacao, QStringLiteral("ms"));

    // 56,000,000 bytes, above the limit. Each of the 5 constructions is expected to throw
    // ErroConfiguracao, which is caught, so the figure is the time taken to refuse the file.
    gravarIni(c.pasta, 56LL * 1000 * 1000);
    const double recusa = bench::medianaMs(5, [&] {
        try {
            data::Configuracao cfg(c.pasta);
        } catch (const data::ErroConfiguracao&) {
        }
    });
    c.figura(QStringLiteral("settings_refuse_56mb"), recusa, QStringLiteral("ms"));
});

}  // namespace
