#pragma once
// The windows after start-up: the first administrator on a database without users, the login
// window and the hidden main window that the login shows.

#include <memory>

namespace data {
class TDatacliente;
}

namespace app {

class Tfrm_LOGIN;
class TF_MenuSNGPC;

class Sessao {
public:
    Sessao(data::TDatacliente& dm, bool erroScript);
    ~Sessao();

    // Applies the stored theme; opens the first-run window when no user exists (false when it is
    // abandoned: the program ends); shows the login window and creates the hidden main window.
    bool iniciar();

    Tfrm_LOGIN* login() const { return login_.get(); }
    TF_MenuSNGPC* principal() const { return principal_.get(); }

private:
    data::TDatacliente& dm_;
    bool erroScript_;
    std::unique_ptr<Tfrm_LOGIN> login_;
    std::unique_ptr<TF_MenuSNGPC> principal_;
};

}  // namespace app
