// Company data, the support password, the white-prescription number and the sending dates.
#include "app/FCadastro.h"
#include "app/FConfigData.h"
#include "app/FConfigReceitaBranca.h"
#include "app/FSenhaSuporte.h"
#include "app/JanelasTeste.h"
#include "common/Cnpj.h"
#include "common/Formatos.h"
#include "data/ServicosFabricante.h"
#include "support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using testes::conectar;
using testes::RoteiroModais;
using testsupport::BancoTeste;

namespace {

// Columns compared by padrao(); a save refused by validation must leave every one of them
// unchanged.
const char* const kColunas[] = {"RAZAOSOCIAL",
                                "NOME",
                                "ENDERECO",
                                "BAIRRO",
                                "CIDADE",
                                "ESTADO",
                                "CEP",
                                "CGC",
                                "TELEFONE",
                                "EMAILEMPRESA",
                                "CPFRESPONSAVELANVISA",
                                "SENHAANVISA",
                                "NUMERORECEITABRANCA"};

class DadosEmpresa : public ::testing::Test {
protected:
    // The support password "socorro" is written to the configuration before connecting; the F10
    // test types against it.
    void SetUp() override {
        data::Configuracao c(banco.pasta());
        c.gravarServico(data::servicos::SenhaSuporte, "socorro");
        c.salvar();
        dm = conectar(banco);
    }
    // Every required field filled with valid data.
    void preencher(app::TCadastro& w) {
        // Valid data: CNPJ 11.222.333/0001-81 and CPF 52998224725 pass their check digits, as the
        // Validadores cases also show.
        const std::pair<const char*, const char*> valores[] = {
            {"RAZAOSOCIAL", "DROGARIA EXEMPLO LTDA"},
            {"NOME", "DROGARIA EXEMPLO"},
            {"CGC", "11.222.333/0001-81"},
            {"EMAILEMPRESA", "rt@exemplo.test"},
            {"CPFRESPONSAVELANVISA", "52998224725"},
            {"SENHAANVISA", "SenhaAnvisaLonga"},
        };
        // Each field is cleared and then typed into with key events, so the window sees user edits
        // and enters edit mode.
        for (const auto& [c, v] : valores) {
            w.campo(c)->setText(QString());
            QTest::keyClicks(w.campo(c), QString::fromUtf8(v));
        }
    }
    // padrao reads the PADRAO row with front(), so that row must exist.
    QMap<QString, QVariant> padrao() {
        QMap<QString, QVariant> r;
        const auto linhas = dm->Consultar("SELECT * FROM PADRAO");
        for (const char* c : kColunas) r.insert(c, linhas.front().value(c));
        return r;
    }
    BancoTeste banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
};

struct CasoOrdem {
    const char* nome;
    QStringList brancos;  // fields left blank (or blank after trimming)
    const char* mensagem;
    const char* foco;
};

class OrdemVerificacao : public DadosEmpresa, public ::testing::WithParamInterface<CasoOrdem> {};

// Several fields are blanked in most cases to show the check order RAZAOSOCIAL, NOME, CGC,
// EMAILEMPRESA, CPFRESPONSAVELANVISA, SENHAANVISA: only the first failing one is reported and
// focused. RAZAOSOCIAL gets three spaces, proving the value is trimmed before the check.
TEST_P(OrdemVerificacao, StopsAtTheFirstFailingFieldAndStoresNothing) {
    app::TCadastro w(*dm);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    preencher(w);
    for (const QString& c : GetParam().brancos) w.campo(c)->setText(c == "RAZAOSOCIAL" ? "   " : "");
    // The snapshot taken before the click is compared afterwards to prove nothing was written.
    const auto antes = padrao();
    // BtnGravarClick returns false on a failed check and the window stays in edit mode.
    EXPECT_FALSE(w.BtnGravarClick());
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(GetParam().mensagem)});
    EXPECT_EQ(w.focusWidget(), w.campo(GetParam().foco));
    EXPECT_TRUE(w.editando());
    EXPECT_EQ(padrao(), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, OrdemVerificacao,
    ::testing::Values(
        CasoOrdem{"Razao",
                  {"RAZAOSOCIAL"},
                  "É obrigatório o preenchimento do Nome da Razão Social da Empresa!!!",
                  "RAZAOSOCIAL"},
        CasoOrdem{"FantasiaAntesDoCnpj",
                  {"NOME", "CGC"},
                  "É obrigatório o preenchimento do Nome Fantasia da Empresa!!!",
                  "NOME"},
        CasoOrdem{"Cnpj", {"CGC", "EMAILEMPRESA"}, "É obrigatório o preenchimento do CNPJ da empresa!!!", "CGC"},
        CasoOrdem{
            "Email", {"EMAILEMPRESA", "SENHAANVISA"}, "É obrigatório o preenchimento do E-mail!!!", "EMAILEMPRESA"},
        CasoOrdem{"Cpf",
                  {"CPFRESPONSAVELANVISA", "SENHAANVISA"},
                  "É obrigatório o preenchimento do C.P.F. do Responsável Técnico!!!",
                  "CPFRESPONSAVELANVISA"},
        CasoOrdem{"Senha", {"SENHAANVISA"}, "É obrigatório o preenchimento da senha da ANVISA!!!", "SENHAANVISA"}),
    [](const auto& info) { return std::string(info.param.nome); });

struct CasoDocumento {
    const char* nome;
    const char* cnpj;
    const char* cpf;
    const char* mensagem;  // empty: accepted
    const char* foco;
};

class Documentos : public DadosEmpresa, public ::testing::WithParamInterface<CasoDocumento> {};

// Documents are checked only once every required field is filled. Both punctuated and bare input
// are accepted, and the stored forms differ: the CNPJ is stored punctuated, 11222333000181
// becoming 11.222.333/0001-81, while the CPF is stored as digits only, 529.982.247-25 becoming
// 52998224725.
TEST_P(Documentos, AreCheckedByTheValidatorsAfterTheRequiredFields) {
    app::TCadastro w(*dm);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    preencher(w);
    w.campo("CGC")->setText(GetParam().cnpj);
    w.campo("CPFRESPONSAVELANVISA")->setText(GetParam().cpf);
    const QString esperado = QString::fromUtf8(GetParam().mensagem);
    EXPECT_EQ(w.BtnGravarClick(), esperado.isEmpty());
    if (esperado.isEmpty()) {
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
        EXPECT_EQ(dm->ConsultarValor("SELECT CGC FROM PADRAO").toString(), "11.222.333/0001-81");
        EXPECT_EQ(dm->ConsultarValor("SELECT CPFRESPONSAVELANVISA FROM PADRAO").toString(), "52998224725");
        EXPECT_FALSE(w.editando());
    } else {
        EXPECT_EQ(dialogs.messages(), QStringList{esperado});
        EXPECT_EQ(w.focusWidget(), w.campo(GetParam().foco));
        // On rejection CGC is still null, because the fixture's PADRAO row starts without a CNPJ
        // and nothing was saved.
        EXPECT_TRUE(dm->ConsultarValor("SELECT CGC FROM PADRAO").isNull());
    }
}

// CnpjCurto has 13 digits and gets the length message; CnpjRepetido has 14 equal digits and is
// still refused as invalid.
INSTANTIATE_TEST_SUITE_P(
    Casos, Documentos,
    ::testing::Values(CasoDocumento{"ComPontuacao", "11.222.333/0001-81", "529.982.247-25", "", ""},
                      CasoDocumento{"SemPontuacao", "11222333000181", "52998224725", "", ""},
                      CasoDocumento{"CnpjDigitoErrado", "11.222.333/0001-82", "52998224725", "CNPJ inválido.", "CGC"},
                      CasoDocumento{"CnpjCurto", "11.222.333/0001", "52998224725",
                                    "CNPJ deve ter 14 dígitos. (Apenas números)", "CGC"},
                      CasoDocumento{"CnpjRepetido", "11111111111111", "52998224725", "CNPJ inválido.", "CGC"},
                      CasoDocumento{"CpfDigitoErrado", "11222333000181", "529.982.247-24", "CPF inválido.",
                                    "CPFRESPONSAVELANVISA"},
                      CasoDocumento{"CpfCurto", "11222333000181", "5299822472",
                                    "CPF deve ter 11 dígitos. (Apenas números)", "CPFRESPONSAVELANVISA"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Typing works without show and enables saving; the 16-character password is stored whole and the
// state typed as "pe" is stored upper case as "PE".
TEST_F(DadosEmpresa, SavesTheWholeRowAndKeepsTheLongAnvisaPasswordWhole) {
    app::TCadastro w(*dm);
    EXPECT_EQ(w.windowTitle(), "Dados da Empresa");
    EXPECT_FALSE(w.botaoGravar()->isEnabled());
    EXPECT_FALSE(w.botaoCancelar()->isEnabled());
    preencher(w);
    QTest::keyClicks(w.campo("CIDADE"), "Recife");
    QTest::keyClicks(w.campo("ESTADO"), "pe");
    EXPECT_TRUE(w.botaoGravar()->isEnabled());
    EXPECT_TRUE(w.botaoCancelar()->isEnabled());
    QTest::mouseClick(w.botaoGravar(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
    const auto p = padrao();
    EXPECT_EQ(p.value("SENHAANVISA").toString(), "SenhaAnvisaLonga");
    EXPECT_EQ(p.value("CIDADE").toString(), "Recife");
    EXPECT_EQ(p.value("ESTADO").toString(), "PE");
    EXPECT_EQ(p.value("NOME").toString(), "DROGARIA EXEMPLO");
    EXPECT_FALSE(w.botaoGravar()->isEnabled());
}

// CEP and phone typed as digits are stored with punctuation: 8 digits become 50030-230, a 10-digit
// phone becomes (81)3222-4444, an 11-digit one (81)99999-8888, and blanks stay blank.
TEST_F(DadosEmpresa, CepAndPhoneAreStoredWithTheirPunctuation) {
    struct Caso {
        const char* cep;
        const char* telefone;
        const char* cepGravado;
        const char* telefoneGravado;
    };
    const Caso casos[] = {
        {"50030230", "8132224444", "50030-230", "(81)3222-4444"},
        {"50030230", "81999998888", "50030-230", "(81)99999-8888"},
        {"", "", "", ""},
    };
    for (const Caso& c : casos) {
        app::TCadastro w(*dm);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        preencher(w);
        // The CEP is emptied through focus, select-all and Delete, so the change arrives as key
        // events.
        w.campo("CEP")->setFocus();
        w.campo("CEP")->selectAll();
        QTest::keyClick(w.campo("CEP"), Qt::Key_Delete);
        QTest::keyClicks(w.campo("CEP"), c.cep);
        w.campo("TELEFONE")->clear();
        QTest::keyClicks(w.campo("TELEFONE"), c.telefone);
        ASSERT_TRUE(w.BtnGravarClick()) << dialogs.messages().join('\n').toStdString();
        EXPECT_EQ(padrao().value("CEP").toString(), c.cepGravado) << c.cep;
        EXPECT_EQ(padrao().value("TELEFONE").toString(), c.telefoneGravado) << c.telefone;
        // The edit box also shows the formatted phone after saving.
        EXPECT_EQ(w.campo("TELEFONE")->text(), c.telefoneGravado);
    }
}

// Cancel restores the stored NOME and leaves edit mode; reject drops the edit with no question
// dialog and writes nothing.
TEST_F(DadosEmpresa, CancelAndClosingDropTheEditWithoutAsking) {
    testes::preencherEmpresa(*dm);
    {
        app::TCadastro w(*dm);
        QTest::keyClicks(w.campo("NOME"), " ALTERADO");
        QTest::mouseClick(w.botaoCancelar(), Qt::LeftButton);
        EXPECT_EQ(w.campo("NOME")->text(), "DROGARIA MODELO");
        EXPECT_FALSE(w.editando());
    }
    app::TCadastro w(*dm);
    QTest::keyClicks(w.campo("NOME"), " ALTERADO");
    w.reject();
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_EQ(dm->ConsultarValor("SELECT NOME FROM PADRAO").toString(), "DROGARIA MODELO");
}

// F10 toggles the SENHAANVISA field's masking. Showing it needs the support password in a modal
// TSenhaSuporte: a wrong one gives "Senha Incorreta!!!", Cancel gives no message, and "SoCoRRo" is
// accepted against "socorro", so the comparison ignores case. Masking again needs no dialog.
TEST_F(DadosEmpresa, F10ShowsTheAnvisaPasswordOnlyAfterTheSupportPassword) {
    testes::preencherEmpresa(*dm);
    app::TCadastro w(*dm);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_FALSE(w.senhaVisivel());
    EXPECT_EQ(w.campo("SENHAANVISA")->echoMode(), QLineEdit::Password);

    // digitar builds the handler for one appearance of the password dialog; the three registered
    // handlers are expected to serve the three F10 presses in order.
    auto digitar = [](const QString& senha, bool cancelar) {
        return [senha, cancelar](QWidget* j) {
            auto* s = static_cast<app::TSenhaSuporte*>(j);
            EXPECT_EQ(s->windowTitle(), "Senha Trevalis System");
            EXPECT_EQ(s->campoSenha()->echoMode(), QLineEdit::Password);
            EXPECT_EQ(s->campoSenha()->maxLength(), 255);
            s->campoSenha()->setText(senha);
            QTest::mouseClick(cancelar ? s->botaoCancelar() : s->botaoOk(), Qt::LeftButton);
        };
    };
    RoteiroModais roteiro;
    roteiro.quando("TSenhaSuporte", digitar("errada", false));
    roteiro.quando("TSenhaSuporte", digitar("socorro", true));
    roteiro.quando("TSenhaSuporte", digitar("SoCoRRo", false));
    QTest::keyClick(w.campo("NOME"), Qt::Key_F10);
    EXPECT_FALSE(w.senhaVisivel());
    EXPECT_EQ(dialogs.messages(), QStringList{"Senha Incorreta!!!"});
    QTest::keyClick(w.campo("NOME"), Qt::Key_F10);
    EXPECT_FALSE(w.senhaVisivel());
    EXPECT_EQ(dialogs.messages().size(), 1);  // "Cancelar" says nothing
    QTest::keyClick(w.campo("NOME"), Qt::Key_F10);
    EXPECT_TRUE(w.senhaVisivel());
    EXPECT_TRUE(roteiro.concluido());
    QTest::keyClick(w.campo("NOME"), Qt::Key_F10);  // masked again at once, no dialog
    EXPECT_FALSE(w.senhaVisivel());
}

// Only the shape of the defaults is checked: six lower-case characters for the three password
// keys, port 587, an empty warning page, and a non-empty default for the server, sender, support
// page and connection-test keys.
TEST(SenhaSuporte, TheDefaultIsASixLetterLowerCaseWordAndTheOtherServiceDefaultsAreSet) {
    const QString s = data::Configuracao::padraoServico(data::servicos::SenhaSuporte);
    EXPECT_EQ(s.size(), 6);
    EXPECT_EQ(s, s.toLower());
    for (const char* chave : {data::servicos::ClientesSenha, data::servicos::SmtpSenha}) {
        const QString v = data::Configuracao::padraoServico(chave);
        EXPECT_EQ(v.size(), 6) << chave;
        EXPECT_EQ(v, v.toLower()) << chave;
    }
    EXPECT_EQ(data::Configuracao::padraoServico(data::servicos::SmtpPorta), "587");
    EXPECT_TRUE(data::Configuracao::padraoServico(data::servicos::PaginaAvisos).isEmpty());
    for (const char* chave :
         {data::servicos::ClientesServidor, data::servicos::SmtpServidor, data::servicos::SmtpRemetente,
          data::servicos::PaginaSuporte, data::servicos::TesteConexao})
        EXPECT_FALSE(data::Configuracao::padraoServico(chave).isEmpty()) << chave;
}

// ------------------------------------------------------------------ white prescriptions

TEST_F(DadosEmpresa, TheWhitePrescriptionNumberIsSavedOrConfirmedOnClosing) {
    {
        // The number starts at 0 with save disabled; clearing, typing 150 and saving stores 150
        // and leaves edit mode.
        app::TFrmConfigReceitaBranca w(*dm);
        EXPECT_EQ(w.windowTitle(), "Configuração da Receita Branca");
        EXPECT_EQ(w.campoNumero()->text(), "0");
        EXPECT_FALSE(w.botaoGravar()->isEnabled());
        w.campoNumero()->clear();
        QTest::keyClicks(w.campoNumero(), "150");
        EXPECT_TRUE(w.botaoGravar()->isEnabled());
        QTest::mouseClick(w.botaoGravar(), Qt::LeftButton);
        EXPECT_EQ(dm->ConsultarValor("SELECT NUMERORECEITABRANCA FROM PADRAO").toInt(), 150);
        EXPECT_FALSE(w.editando());
    }
    {
        // Typing 9 and closing asks "Confirma as alterações?"; answering no discards the edit, so
        // 150 stays.
        app::TFrmConfigReceitaBranca w(*dm);
        QTest::keyClicks(w.campoNumero(), "9");
        dialogs.answerQuestion(false);
        QTest::mouseClick(w.botaoFechar(), Qt::LeftButton);
        EXPECT_EQ(dm->ConsultarValor("SELECT NUMERORECEITABRANCA FROM PADRAO").toInt(), 150);
    }
    // The field is not cleared here, so typing 1 after 150 gives 1501; answering yes when
    // rejecting saves it, and both closings asked the same question, hence two equal entries.
    app::TFrmConfigReceitaBranca w(*dm);
    QTest::keyClicks(w.campoNumero(), "1");
    dialogs.answerQuestion(true);
    w.reject();
    EXPECT_EQ(dm->ConsultarValor("SELECT NUMERORECEITABRANCA FROM PADRAO").toInt(), 1501);
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Question), QStringList(2, "Confirma as alterações?"));
}

// ------------------------------------------------------------------ sending dates

class DatasEnvio : public DadosEmpresa {
protected:
    // Inventory recorded ten days ago; the last file sent three days ago, with hash HASHANTIGO in
    // PADRAO and in one VALIDACAOANVISA row with status 'V'.
    void SetUp() override {
        DadosEmpresa::SetUp();
        hoje = dm->DataServidor();
        inventario = hoje.addDays(-10);
        dm->Executar("INSERT INTO GRAVACAOINVENTARIO (DATA) VALUES (:D)", {{"D", inventario}});
        dm->Executar("UPDATE PADRAO SET ULTIMOHASH = 'HASHANTIGO', DATAULTIMOARQUIVOANVISA = :D",
                     {{"D", hoje.addDays(-3)}});
        dm->Executar(
            "INSERT INTO VALIDACAOANVISA (DATA, HASH, STATUSXML, INICIOPERIODO, FINALPERIODO) "
            "VALUES (:D, 'HASHANTIGO', 'V', :D, :D)",
            {{"D", hoje.addDays(-3)}});
    }
    QDate hoje;
    QDate inventario;
};

// The movement option starts checked with today's date; switching to the inventory option shows
// the inventory date, and switching back shows today again.
TEST_F(DatasEnvio, StartsOnTheMovementItemWithTodayAndShowsTheInventoryDateForTheOther) {
    app::TFrmConfigData w(*dm);
    EXPECT_EQ(w.windowTitle(), "Configuração de Data");
    EXPECT_TRUE(w.opcaoMovimentacao()->isChecked());
    EXPECT_EQ(w.campoData()->text(), DataParaTexto(hoje));
    w.opcaoInventario()->click();
    EXPECT_EQ(w.campoData()->text(), DataParaTexto(inventario));
    w.opcaoMovimentacao()->click();
    EXPECT_EQ(w.campoData()->text(), DataParaTexto(hoje));
}

struct CasoEnvio {
    const char* nome;
    int diasAposInventario;
    const char* envioInventario;
};

class ProximoEnvio : public DatasEnvio, public ::testing::WithParamInterface<CasoEnvio> {};

// Choosing a date d replaces the single VALIDACAOANVISA row: DATA is d, both period ends are d
// minus one day, the hash is empty and the status is 'A'. PADRAO loses its last hash and last sent
// date, DataMinima becomes d, the inventory date is kept and aoAlterar fires once.
TEST_P(ProximoEnvio, ReplacesTheLastFileSentWithTheChosenStart) {
    app::TFrmConfigData w(*dm);
    int avisos = 0;
    w.aoAlterar = [&avisos] { ++avisos; };
    const QDate d = inventario.addDays(GetParam().diasAposInventario);
    w.campoData()->setText(DataParaTexto(d));
    EXPECT_TRUE(w.BtnAlterarDataClick());
    EXPECT_EQ(dialogs.messages(), QStringList{"Data alterada com sucesso!!!"});
    EXPECT_EQ(avisos, 1);
    const auto linhas = dm->Consultar("SELECT * FROM VALIDACAOANVISA");
    ASSERT_EQ(linhas.size(), 1u);
    const fb::Row& r = linhas.front();
    EXPECT_EQ(r.value("DATA").toDate(), d);
    EXPECT_EQ(r.value("INICIOPERIODO").toDate(), d.addDays(-1));
    EXPECT_EQ(r.value("FINALPERIODO").toDate(), d.addDays(-1));
    EXPECT_TRUE(r.value("HASH").toString().isEmpty());
    EXPECT_EQ(r.value("ENVIOINVENTARIO").toString(), GetParam().envioInventario);
    EXPECT_EQ(r.value("STATUSXML").toString(), "A");
    EXPECT_TRUE(dm->ConsultarValor("SELECT ULTIMOHASH FROM PADRAO").isNull());
    EXPECT_TRUE(dm->ConsultarValor("SELECT DATAULTIMOARQUIVOANVISA FROM PADRAO").isNull());
    EXPECT_EQ(dm->DataMinima(), d);
    EXPECT_EQ(dm->ConsultarValor("SELECT DATA FROM GRAVACAOINVENTARIO").toDate(), inventario);
}

// ENVIOINVENTARIO is 'Y' only when d is exactly the day after the inventory: with the inventory at
// hoje-10, d at hoje-9 gives 'Y', while hoje-10 itself or hoje-5 give 'N'.
INSTANTIATE_TEST_SUITE_P(Casos, ProximoEnvio,
                         ::testing::Values(CasoEnvio{"DiaSeguinteAoInventario", 1, "Y"}, CasoEnvio{"OutroDia", 5, "N"},
                                           CasoEnvio{"ProprioDiaDoInventario", 0, "N"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// With the inventory option, a date on or after any movement is refused: the entry is at
// inventory+4 and the transfer at +6, so both the entry day and the next day fail, focus the field
// and change nothing. The day before the entry is accepted: VALIDACAOANVISA is emptied,
// GRAVACAOINVENTARIO holds only the new date and ULTIMOHASH is cleared.
TEST_F(DatasEnvio, TheInventoryDateMustComeBeforeEveryMovement) {
    const QDate entrada = inventario.addDays(4);
    dm->Executar("INSERT INTO ENTRADACONTROLADOS (SEQUENCIAL, DATARECEBIMENTO) VALUES (1, :D)", {{"D", entrada}});
    dm->Executar("INSERT INTO TRANSFERENCIAANVISA (SEQUENCIAL, DATATRANSFERENCIA) VALUES (1, :D)",
                 {{"D", entrada.addDays(2)}});
    app::TFrmConfigData w(*dm);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.opcaoInventario()->click();
    for (const QDate& recusada : {entrada, entrada.addDays(1)}) {
        dialogs.clear();
        w.campoData()->setText(DataParaTexto(recusada));
        EXPECT_FALSE(w.BtnAlterarDataClick());
        EXPECT_EQ(dialogs.messages(),
                  QStringList{"A data que você está querendo definir para o inventário já possui movimentações!!! A "
                              "data do inventário sempre deve ser anterior a data das movimentações!!!"});
        EXPECT_EQ(w.focusWidget(), w.campoData());
    }
    EXPECT_EQ(dm->ConsultarValor("SELECT COUNT(*) FROM VALIDACAOANVISA").toInt(), 1);
    EXPECT_EQ(dm->ConsultarValor("SELECT ULTIMOHASH FROM PADRAO").toString(), "HASHANTIGO");
    EXPECT_EQ(dm->ConsultarValor("SELECT DATA FROM GRAVACAOINVENTARIO").toDate(), inventario);

    dialogs.clear();
    w.campoData()->setText(DataParaTexto(entrada.addDays(-1)));
    EXPECT_TRUE(w.BtnAlterarDataClick());
    EXPECT_EQ(dialogs.messages(), QStringList{"Data alterada com sucesso!!!"});
    EXPECT_EQ(dm->ConsultarValor("SELECT COUNT(*) FROM VALIDACAOANVISA").toInt(), 0);
    const auto inv = dm->Consultar("SELECT DATA FROM GRAVACAOINVENTARIO");
    ASSERT_EQ(inv.size(), 1u);
    EXPECT_EQ(inv.front().at(0).toDate(), entrada.addDays(-1));
    EXPECT_TRUE(dm->ConsultarValor("SELECT ULTIMOHASH FROM PADRAO").isNull());
}

// 31/02 is not a real date: one error dialog quoting the text, and the stored row and hash stay as
// they were.
TEST_F(DatasEnvio, AnUnreadableDateChangesNothing) {
    app::TFrmConfigData w(*dm);
    w.campoData()->setText("31/02/2024");
    EXPECT_FALSE(w.BtnAlterarDataClick());
    ASSERT_EQ(dialogs.texts(ScriptedDialogs::Kind::Error).size(), 1);
    EXPECT_TRUE(dialogs.texts(ScriptedDialogs::Kind::Error).front().contains("31/02/2024"));
    EXPECT_EQ(dm->ConsultarValor("SELECT COUNT(*) FROM VALIDACAOANVISA").toInt(), 1);
    EXPECT_EQ(dm->ConsultarValor("SELECT ULTIMOHASH FROM PADRAO").toString(), "HASHANTIGO");
}

// ------------------------------------------------------------------ validators

struct CasoValidador {
    const char* texto;
    bool cnpj;
    bool valido;
};

class Validadores : public ::testing::TestWithParam<CasoValidador> {};

// ValidaCnpj and ValidaCpf return an empty string for a valid number and a message otherwise.
TEST_P(Validadores, FollowTheCheckDigitRule) {
    const QString t = GetParam().texto;
    EXPECT_EQ(GetParam().cnpj ? ValidaCnpj(t).isEmpty() : ValidaCpf(t).isEmpty(), GetParam().valido)
        << GetParam().texto;
}

// Each document has cases for punctuated and bare input, a wrong last digit, all-equal digits and
// one digit short.
INSTANTIATE_TEST_SUITE_P(
    Casos, Validadores,
    ::testing::Values(CasoValidador{"11.222.333/0001-81", true, true}, CasoValidador{"11222333000181", true, true},
                      CasoValidador{"04.252.011/0001-10", true, true}, CasoValidador{"11.222.333/0001-80", true, false},
                      CasoValidador{"00000000000000", true, false}, CasoValidador{"1122233300018", true, false},
                      CasoValidador{"529.982.247-25", false, true}, CasoValidador{"52998224725", false, true},
                      CasoValidador{"529.982.247-52", false, false}, CasoValidador{"11111111111", false, false},
                      CasoValidador{"5299822472", false, false}));

}  // namespace
