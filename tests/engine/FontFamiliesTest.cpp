// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/FontFamilies.h"

#include <QMap>

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

// Checks how ChooseFamilies turns a listing of installed fonts into the names offered, with
// listings written into the code rather than asked of the machine. Each Listing carries both the
// input and the expected answer. The test hands over the listed names together with a callback
// that answers from the resolved map, then compares what comes back with the offered names, order
// included.
struct Listing {
    const char* name;
    // One family may stand here several times, once per foundry in brackets: "C059 [UKWN]" and
    // "C059 [urw]" are two entries, offered as the single name "C059".
    QStringList listed;
    // What a name resolves to where it is not the name itself.
    QMap<QString, QString> resolved;
    // The order counts: names are sorted without regard to case, so "b612" comes between
    // "Abyssinica" and "Cantarell", where a plain byte order would put it last.
    QStringList offered;
};

// Qt's listing on Debian 12 with fonts-urw-base35, fonts-dejavu and fonts-liberation
// installed: the URW fonts come as OpenType ("urw") and Type 1 ("UKWN", "URW ") files.
const Listing kDebianWithUrw{
    "Debian with URW fonts",
    {"C059 [UKWN]", "C059 [urw]", "D050000L [urw]", "D050000L [URW ]", "DejaVu Math TeX Gyre", "DejaVu Sans",
     "DejaVu Sans Condensed", "DejaVu Sans Mono", "DejaVu Serif", "DejaVu Serif Condensed", "Liberation Mono",
     "Liberation Sans", "Liberation Sans Narrow", "Liberation Serif", "Monospace", "Nimbus Mono PS [urw]",
     "Nimbus Mono PS [UKWN]", "Nimbus Roman [urw]", "Nimbus Roman [UKWN]", "Nimbus Sans [urw]", "Nimbus Sans [URW ]",
     "Nimbus Sans [UKWN]", "Nimbus Sans Narrow [urw]", "Nimbus Sans Narrow [UKWN]", "P052 [urw]", "P052 [UKWN]",
     "Sans Serif", "Serif", "Standard Symbols PS [URW ]", "Standard Symbols PS [urw]", "URW Bookman [urw]",
     "URW Bookman [UKWN]", "URW Gothic [UKWN]", "URW Gothic [urw]", "Z003 [urw]", "Z003 [UKWN]"},
    {{"C059", "C059 [UKWN]"},
     {"D050000L", "D050000L [urw]"},
     {"Monospace", "DejaVu Sans Mono"},
     {"Nimbus Mono PS", "Nimbus Mono PS [urw]"},
     {"Nimbus Roman", "Nimbus Roman [urw]"},
     {"Nimbus Sans", "Nimbus Sans [urw]"},
     {"Nimbus Sans Narrow", "Nimbus Sans Narrow [urw]"},
     {"P052", "P052 [UKWN]"},
     {"Sans Serif", "DejaVu Sans"},
     {"Serif", "DejaVu Serif"},
     {"Standard Symbols PS", "Standard Symbols PS [URW ]"},
     {"URW Bookman", "URW Bookman [urw]"},
     {"URW Gothic", "URW Gothic [UKWN]"},
     {"Z003", "Z003 [urw]"}},
    {"C059", "D050000L", "DejaVu Math TeX Gyre", "DejaVu Sans", "DejaVu Sans Condensed", "DejaVu Sans Mono",
     "DejaVu Serif", "DejaVu Serif Condensed", "Liberation Mono", "Liberation Sans", "Liberation Sans Narrow",
     "Liberation Serif", "Nimbus Mono PS", "Nimbus Roman", "Nimbus Sans", "Nimbus Sans Narrow", "P052",
     "Standard Symbols PS", "URW Bookman", "URW Gothic", "Z003"},
};

// Each family is offered once, by a name that draws in it; no installed family is missing.
TEST(FontFamilies, OfferEachFamilyOnceByANameThatResolvesToIt)
{
    // In the two Gentium cases the bare name resolves to "Charis", so offering it would draw in
    // another family. Both bracketed names are then offered, until "Gentium [UKWN]" resolves to
    // "Charis" as well and just "Gentium [sil]" is left.
    const std::vector<Listing> listings = {
        kDebianWithUrw,
        {"one foundry", {"Liberation Serif", "DejaVu Sans"}, {}, {"DejaVu Sans", "Liberation Serif"}},
        {"aliases left out", {"Sans Serif", "Arimo", "Helvetica"}, {{"Sans Serif", "Arimo"}, {"Helvetica", "Arimo"}},
         {"Arimo"}},
        {"the family's name taken by an alias: each foundry's name",
         {"Gentium [sil]", "Gentium [UKWN]"}, {{"Gentium", "Charis"}}, {"Gentium [sil]", "Gentium [UKWN]"}},
        {"a foundry's name that resolves elsewhere left out",
         {"Gentium [sil]", "Gentium [UKWN]"}, {{"Gentium", "Charis"}, {"Gentium [UKWN]", "Charis"}},
         {"Gentium [sil]"}},
        {"alphabetical whatever the case", {"b612", "Abyssinica", "Cantarell"}, {}, {"Abyssinica", "b612", "Cantarell"}},
        {"nothing installed", {}, {}, {}},
    };
    for (const Listing& listing : listings) {
        // The cases share one expectation, so a failure needs the case's name to tell them apart.
        SCOPED_TRACE(listing.name);
        // A name absent from the map resolves to itself, which is why an empty map suits a listing
        // without aliases. With "aliases left out", "Helvetica" gives "Arimo" while "Arimo" gives
        // "Arimo".
        const QStringList offered = ChooseFamilies(
            listing.listed, [&listing](const QString& name) { return listing.resolved.value(name, name); });
        // Joining the names lets one comparison catch a missing, repeated or misplaced family, and
        // prints both lists readably on failure.
        EXPECT_EQ(offered.join(QLatin1String(", ")).toStdString(), listing.offered.join(QLatin1String(", ")).toStdString());
    }
}

} // namespace
} // namespace Zandrel
