// The protocol dialog: what it shows, what it reads and what it writes when closed.
#include "sngpc/UConfProtocolo.h"

#include "data/Configuracao.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

// Writes the raw bytes as vordane.ini, so each case fixes the exact file, CRLF endings included. A
// failed ASSERT returns only from this helper, not from the calling test.
void escreverIni(const QString& pasta, const QByteArray& conteudo) {
    QFile f(pasta + QStringLiteral("/vordane.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

TEST(ConfProtocolo, ShowsItsCaptionOptionsAndWarning) {
    testsupport::TestDir dir;
    // dialogs collects any message the window tries to show; the read/write test below requires
    // that list to stay empty.
    ScriptedDialogs dialogs;
    // The window takes the settings folder, here an empty test directory.
    TFrmConfProtocolo janela(nullptr, dir.path());
    EXPECT_EQ(janela.windowTitle(), "Configuração do Protocolo de Comunicação com a ANVISA");
    auto* grupo = janela.findChild<QGroupBox*>("GbProtocolo");
    ASSERT_NE(grupo, nullptr);
    EXPECT_EQ(grupo->title(), "Protocolo de Envio");
    EXPECT_EQ(janela.RbHTTP->text(), "Protocolo HTTP");
    EXPECT_EQ(janela.RbHTTPS->text(), "Protocolo HTTPS");
    EXPECT_EQ(janela.LblAtencao->text().toStdString(),
              "A T E N Ç Ã O !!! Somente execute esta função com a orientação da TREVALIS SYSTEM. Uma configuração "
              "errada nesta rotina pode comprometer gravemente a comunicação com os servidores da ANVISA.");
    janela.RbHTTPS->setChecked(true);
    EXPECT_FALSE(janela.RbHTTP->isChecked());  // the two options exclude each other
}

enum class Escolha { Nenhuma, HTTP, HTTPS };
enum class Fechamento { Esc, BotaoFechar };

struct CasoProtocolo {
    const char* ini;  // nullptr: no settings file
    bool httpsAoAbrir;
    Escolha escolha;
    Fechamento fechamento;
    // ProtocoloHTTP text expected in the file after the window closes.
    const char* gravado;
};

class ConfProtocoloLeituraEscrita : public ::testing::TestWithParam<CasoProtocolo> {};

// Reads 1 when the key is absent (any value other than 1 shows HTTPS, as the client reads it);
// writes 2 for HTTPS and 1 otherwise however the window is closed, keeping the other keys.
TEST_P(ConfProtocoloLeituraEscrita, ReadsOnOpeningAndWritesOnClosing) {
    const CasoProtocolo& c = GetParam();
    testsupport::TestDir dir;
    ScriptedDialogs dialogs;
    if (c.ini) escreverIni(dir.path(), c.ini);

    TFrmConfProtocolo janela(nullptr, dir.path());
    janela.show();
    // Waits until the window is exposed, so the buttons are checked in the state the user would
    // see.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    EXPECT_EQ(janela.RbHTTPS->isChecked(), c.httpsAoAbrir);
    // Comparing the same flag with EXPECT_NE checks that exactly one of the two buttons is on.
    EXPECT_NE(janela.RbHTTP->isChecked(), c.httpsAoAbrir);

    if (c.escolha == Escolha::HTTP) janela.RbHTTP->click();
    if (c.escolha == Escolha::HTTPS) janela.RbHTTPS->click();
    // Escape and close() are both ways out, and both must save.
    if (c.fechamento == Fechamento::Esc)
        QTest::keyClick(&janela, Qt::Key_Escape);
    else
        janela.close();
    EXPECT_FALSE(janela.isVisible());

    // A fresh Configuracao reads the file from disk, so the check sees what was saved, not the
    // window's state in memory.
    const data::Configuracao cfg(dir.path());
    EXPECT_EQ(cfg.texto(data::chaves::ProtocoloHTTP), QLatin1String(c.gravado));
    if (c.ini) {
        // Servidor=srv01 must survive the write, so the window updates one key instead of
        // rewriting the file.
        EXPECT_EQ(cfg.servidor(), "srv01");
    }
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
}

// "7" opens as HTTPS but the non-numeric "x" opens as HTTP. Without a click, each is still
// rewritten on close as 2 or 1 respectively.
INSTANTIATE_TEST_SUITE_P(Tabela, ConfProtocoloLeituraEscrita,
                         ::testing::Values(CasoProtocolo{nullptr, false, Escolha::Nenhuma, Fechamento::Esc, "1"},
                                           CasoProtocolo{"[Vordane]\r\nServidor=srv01\r\n", false, Escolha::Nenhuma,
                                                         Fechamento::BotaoFechar, "1"},
                                           CasoProtocolo{"[Vordane]\r\nServidor=srv01\r\nProtocoloHTTP=2\r\n", true,
                                                         Escolha::Nenhuma, Fechamento::Esc, "2"},
                                           CasoProtocolo{"[Vordane]\r\nServidor=srv01\r\nProtocoloHTTP=1\r\n", false,
                                                         Escolha::HTTPS, Fechamento::BotaoFechar, "2"},
                                           CasoProtocolo{"[Vordane]\r\nServidor=srv01\r\nProtocoloHTTP=2\r\n", true,
                                                         Escolha::HTTP, Fechamento::Esc, "1"},
                                           CasoProtocolo{"[Vordane]\r\nServidor=srv01\r\nProtocoloHTTP=7\r\n", true,
                                                         Escolha::Nenhuma, Fechamento::BotaoFechar, "2"},
                                           CasoProtocolo{"[Vordane]\r\nServidor=srv01\r\nProtocoloHTTP=x\r\n", false,
                                                         Escolha::Nenhuma, Fechamento::Esc, "1"}));

}  // namespace
