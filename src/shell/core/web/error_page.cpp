#include "shell/core/web/error_page.h"

namespace shell {

std::string_view load_failure_reason(LoadFailure failure) {
    switch (failure) {
        case LoadFailure::Offline:
            return "Počítač nie je pripojený k sieti.";
        case LoadFailure::HostNotFound:
            return "Server sa nepodarilo nájsť. Skontrolujte pripojenie na internet.";
        case LoadFailure::Unreachable:
            return "Server momentálne neodpovedá.";
        case LoadFailure::TimedOut:
            return "Server neodpovedal včas.";
        case LoadFailure::Insecure:
            return "Zabezpečené spojenie so serverom sa nepodarilo overiť.";
        case LoadFailure::Other:
            break;
    }
    return "Pri načítaní stránky nastala chyba.";
}

std::string error_page_html(LoadFailure failure) {
    return R"html(<!doctype html>
<html lang="sk">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width">
<title>Stránku sa nepodarilo načítať</title>
<style>
  html { height: 100%; }
  body { margin: 0; min-height: 100%; display: flex; align-items: center; justify-content: center;
         font-family: sans-serif; background: #f4f5f7; color: #1d2430; }
  main { max-width: 32rem; padding: 2rem; text-align: center; }
  h1 { font-size: 1.4rem; margin: 0 0 0.75rem; }
  p { margin: 0 0 1.5rem; line-height: 1.5; }
  .later { color: #5b6472; font-size: 0.9rem; }
  button { font: inherit; padding: 0.6rem 1.4rem; border: 0; border-radius: 0.4rem;
           background: #1f5fbf; color: #fff; cursor: pointer; }
  button:focus-visible { outline: 3px solid #9cc0f5; }
</style>
</head>
<body>
<main>
  <h1>Stránku sa nepodarilo načítať</h1>
  <p>)html" +
           std::string(load_failure_reason(failure)) +
           R"html(</p>
  <p class="later">Keď bude spojenie opäť k dispozícii, stránka sa načíta sama.</p>
  <button type="button" autofocus onclick="location.reload()">)html" +
           std::string(kRetryLabel) + R"html(</button>
</main>
</body>
</html>
)html";
}

}  // namespace shell
