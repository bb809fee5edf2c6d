/*
 * Runs the start-up reference imports: each first copies the default reference files into a
 * folder, then imports. The guide and raw-material imports run inside mostrandoErros with a
 * progress window, so a reference or database error becomes a message box and start-up goes on.
 */
#include "registries/UImportacaoInicial.h"

#include "common/Dialogs.h"
#include "data/Configuracao.h"
#include "data/UDatacliente.h"
#include "registries/FAndamento.h"
#include "registries/FImportaPrescritores.h"
#include "registries/UReferencias.h"

#include <QFileInfo>

namespace registries {

namespace {

const QString kTitulo = QStringLiteral("Farmavigil");

// Catches only ErroReferencia and fb::Error; any other exception still reaches the caller.
template <typename F>
void mostrandoErros(QWidget* pai, F&& f) {
    try {
        f();
    } catch (const ErroReferencia& e) {
        Dialogs::instance().error(pai, kTitulo, e.mensagem());
    } catch (const fb::Error& e) {
        Dialogs::instance().error(pai, kTitulo, e.message());
    }
}

}  // namespace

void ImportarPrescritoresInicializacao(QWidget* pai, data::TDatacliente& dm) {
    // Not wrapped in mostrandoErros, so anything this import throws reaches the caller.
    CopiarReferenciasPadrao(dm.configuracao().pasta());
    ExecutarImportaPrescritores(pai, dm);
}

void ImportarGuiaInicializacao(QWidget* pai, data::TDatacliente& dm) {
    const QString pasta = dm.configuracao().pasta();
    CopiarReferenciasPadrao(pasta);
    mostrandoErros(pai, [&] {
        // Created inside the lambda so its destructor runs during unwinding, closing the progress
        // window before the error dialog shows.
        AndamentoProgresso andamento(pai);
        ImportarGuiaFarmacia(dm, data::arquivoNaPasta(pasta, QString::fromLatin1(ArquivoMedicamentos)), &andamento);
    });
}

void ImportarInsumosInicializacao(QWidget* pai, data::TDatacliente& dm, const QString& arquivo) {
    // The samples are copied next to the chosen file rather than into the program folder.
    CopiarReferenciasPadrao(QFileInfo(arquivo).absolutePath());
    mostrandoErros(pai, [&] {
        AndamentoProgresso andamento(pai);
        ImportarInsumos(dm, arquivo, &andamento);
    });
}

}  // namespace registries
