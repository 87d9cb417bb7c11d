#include "viewkit/theme/VL2Font.h"

#include "viewkit/theme/VL2Graphics.h"

std::shared_ptr<VL2Font> VL2Font::FontWithName(const std::string& name, int64_t size, bool bold, bool underline,
                                               bool italic) {
    auto font = platform::make<VL2Font>();
    font->Name = name;
    font->Size = static_cast<float>(size);
    font->Bold = bold;
    font->Underline = underline;
    font->Italic = italic;
    auto g = platform::make<VL2Graphics>();
    g->setFont(font);
    font->Ascent = static_cast<double>(g->TextAscent());
    font->Height = static_cast<double>(g->TextHeight());
    font->Margin = static_cast<double>(g->TextHeight()) * 0.375;
    return font;
}
