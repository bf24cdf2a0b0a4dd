/* The product's names and the maker's contact. The about text, MainWindow's title and the version
   block of app/quenvo.rc all take them from here, so they cannot drift apart. Macros only, in
   UTF-8: the C++ sources see them as GBK literals, the resource compiler reads them as UTF-8. */
#pragma once

#define QUENVO_PRODUCT_NAME "Pimbo“Quenvo”V2.5"
#define QUENVO_MAKER "Ketrolan·出品"
#define QUENVO_AUTHOR "Tamsel"
#define QUENVO_CONTACT_NUMBER "12345678"
#define QUENVO_WEB_ADDRESS "https://quenvo.example.org/"
#define QUENVO_VERSION_TEXT "1.0.4.2"
#define QUENVO_VERSION_NUMBERS 1, 0, 4, 2
