// kerfmill_icongen: turns the icon source text (one SVG path text per icon) into the C++ file that
// defines the icons' path-stream arrays.
//
//     kerfmill_icongen <icons.txt> <output.cpp>
//
// Source format, line by line:
//     # comment                   ignored, as are blank lines
//     [name]                      starts the icon `ZvIcons::name`
//     box x1 y1 x2 y2             optional: the stored icon's bounds; the drawing is scaled and moved
//                                 so that its bounds are exactly this box
//     any other line              SVG path text (M L H V C S Q T A Z, absolute or relative)
//
// Each icon's stream starts with 'n' (non-zero winding), ends its drawing with 'c' (a last sub-path
// left open is closed), then 'e' and two zero bytes, which the byte count includes. A sub-path left
// open (no Z) is led back to its start point, as the framework's fill does not close it.

#include <juce_gui_basics/juce_gui_basics.h>
#include <iostream>

namespace
{
    /** The byte that the path stream writes for each command, and how many floats follow it. */
    int getOperandCount (unsigned char command)
    {
        switch (command)
        {
            case 'n': case 'z': case 'c': case 'e': return 0;
            case 'm': case 'l': return 2;
            case 'q': return 4;
            case 'b': return 6;
            default: return -1;
        }
    }

    /** How far a drawing's proportions may differ from its box before the tool refuses to stretch it. */
    constexpr float maxBoxRatioMismatch = 0.03f;

    struct IconSource
    {
        juce::String name;
        int firstLine = 0;
        bool hasBox = false;
        juce::Rectangle<float> box;
        juce::String pathText;
    };

    struct IconStats
    {
        int subPaths = 0, closedSubPaths = 0, lines = 0, quadratics = 0, cubics = 0;
    };

    [[noreturn]] void fail (const juce::String& message)
    {
        std::cerr << "kerfmill_icongen: " << message << std::endl;
        std::exit (1);
    }

    bool isIdentifier (const juce::String& name)
    {
        return name.isNotEmpty() && ! juce::CharacterFunctions::isDigit (name[0])
               && name.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
    }

    juce::Array<IconSource> parseSource (const juce::StringArray& lines)
    {
        juce::Array<IconSource> icons;

        for (int i = 0; i < lines.size(); ++i)
        {
            const auto line = lines[i].trim();
            const auto where = "line " + juce::String (i + 1) + ": ";

            if (line.isEmpty() || line.startsWithChar ('#'))
                continue;

            if (line.startsWithChar ('['))
            {
                const auto name = line.fromFirstOccurrenceOf ("[", false, false).upToLastOccurrenceOf ("]", false, false).trim();

                if (! line.endsWithChar (']') || ! isIdentifier (name))
                    fail (where + "an icon name must be a C++ identifier in brackets");

                for (auto& icon : icons)
                    if (icon.name == name)
                        fail (where + "icon " + name + " appears twice");

                icons.add ({ name, i + 1, false, {}, {} });
                continue;
            }

            if (icons.isEmpty())
                fail (where + "path text before the first [name]");

            auto& icon = icons.getReference (icons.size() - 1);

            if (line.startsWith ("box "))
            {
                auto numbers = juce::StringArray::fromTokens (line.substring (4), " ", "");
                numbers.removeEmptyStrings();

                if (numbers.size() != 4 || icon.hasBox || icon.pathText.isNotEmpty())
                    fail (where + "expected one 'box x1 y1 x2 y2' before the path text");

                const auto x1 = numbers[0].getFloatValue(), y1 = numbers[1].getFloatValue();
                const auto x2 = numbers[2].getFloatValue(), y2 = numbers[3].getFloatValue();

                if (! (x2 > x1 && y2 > y1))
                    fail (where + "a box needs x2 > x1 and y2 > y1");

                icon.hasBox = true;
                icon.box = juce::Rectangle<float>::leftTopRightBottom (x1, y1, x2, y2);
                continue;
            }

            icon.pathText << line << "\n";
        }

        return icons;
    }

    /** The parsed drawing without zero-length line segments (an SVG arc ends with two copies of its
        end point), moved into its box, its last sub-path closed. */
    juce::Path buildPath (const IconSource& icon)
    {
        auto parsed = juce::Drawable::parseSVGPath (icon.pathText);
        const auto bounds = parsed.getBounds();

        if (parsed.isEmpty() || bounds.isEmpty())
            fail ("icon " + icon.name + " has no drawing with width and height");

        if (icon.hasBox)
        {
            const auto drawnRatio = bounds.getWidth() / bounds.getHeight();
            const auto boxRatio = icon.box.getWidth() / icon.box.getHeight();

            if (std::abs (drawnRatio / boxRatio - 1.0f) > maxBoxRatioMismatch)
                fail ("icon " + icon.name + " is drawn with proportions " + juce::String (drawnRatio, 3)
                      + ", its box has " + juce::String (boxRatio, 3));

            parsed.applyTransform (juce::AffineTransform::translation (-bounds.getX(), -bounds.getY())
                                       .scaled (icon.box.getWidth() / bounds.getWidth(), icon.box.getHeight() / bounds.getHeight())
                                       .translated (icon.box.getX(), icon.box.getY()));
        }

        juce::Path path;
        juce::Point<float> current, subPathStart;
        bool subPathOpen = false, lastSubPathClosed = false;

        // The framework's fill adds no closing edge to a sub-path left open, so one that does not end
        // where it started would leak its fill sideways: end it at its start, still without 'c'.
        const auto returnToStart = [&]
        {
            if (subPathOpen && current != subPathStart)
            {
                std::cerr << "kerfmill_icongen: note: an open sub-path of " << icon.name << " is led back to its start\n";
                path.lineTo (subPathStart);
                current = subPathStart;
            }
        };

        for (juce::Path::Iterator it (parsed); it.next();)
        {
            const juce::Point<float> end { it.x1, it.y1 };

            switch (it.elementType)
            {
                case juce::Path::Iterator::startNewSubPath:
                    returnToStart();
                    path.startNewSubPath (end);
                    current = subPathStart = end;
                    subPathOpen = true;
                    lastSubPathClosed = false;
                    break;
                case juce::Path::Iterator::lineTo:
                    if (end != current)
                        path.lineTo (end);
                    current = end;
                    break;
                case juce::Path::Iterator::quadraticTo:
                    path.quadraticTo (it.x1, it.y1, it.x2, it.y2);
                    current = { it.x2, it.y2 };
                    break;
                case juce::Path::Iterator::cubicTo:
                    path.cubicTo (it.x1, it.y1, it.x2, it.y2, it.x3, it.y3);
                    current = { it.x3, it.y3 };
                    break;
                case juce::Path::Iterator::closePath:
                    path.closeSubPath();
                    current = subPathStart;
                    subPathOpen = false;
                    lastSubPathClosed = true;
                    break;
            }
        }

        if (! lastSubPathClosed)
        {
            std::cerr << "kerfmill_icongen: note: the last sub-path of " << icon.name << " is closed\n";
            path.closeSubPath();
        }

        path.setUsingNonZeroWinding (true);
        return path;
    }

    /** The stream with its two trailing zero bytes, checked command by command. */
    juce::MemoryBlock writeStream (const IconSource& icon, const juce::Path& path, IconStats& stats)
    {
        juce::MemoryOutputStream out;
        path.writePathToStream (out);
        out.writeByte (0);
        out.writeByte (0);

        auto block = out.getMemoryBlock();
        const auto* bytes = static_cast<const unsigned char*> (block.getData());
        const auto size = block.getSize();
        size_t pos = 1;
        unsigned char previous = 0;
        bool subPathOpen = false;

        if (size < 4 || bytes[0] != 'n')
            fail ("icon " + icon.name + ": the stream does not start with 'n'");

        while (pos < size && bytes[pos] != 'e')
        {
            const auto command = bytes[pos];
            const auto operands = getOperandCount (command);

            if (operands < 0 || command == 'n' || command == 'z')
                fail ("icon " + icon.name + ": unexpected byte in the stream");

            if (command == 'm')
            {
                ++stats.subPaths;
                subPathOpen = true;
            }
            else if (command == 'l') ++stats.lines;
            else if (command == 'q') ++stats.quadratics;
            else if (command == 'b') ++stats.cubics;
            else if (command == 'c' && subPathOpen)
            {
                ++stats.closedSubPaths;
                subPathOpen = false;
            }

            previous = command;
            pos += 1 + (size_t) operands * sizeof (float);
        }

        if (pos != size - 3 || previous != 'c' || bytes[size - 2] != 0 || bytes[size - 1] != 0)
            fail ("icon " + icon.name + ": the stream does not end with 'c', 'e' and two zero bytes");

        return block;
    }

    juce::String formatBytes (const juce::MemoryBlock& block)
    {
        constexpr int bytesPerLine = 16;
        juce::String text;

        for (size_t i = 0; i < block.getSize(); ++i)
        {
            if (i % bytesPerLine == 0)
                text << (i == 0 ? "" : "\n") << "        ";
            else
                text << " ";

            text << "0x" << juce::String::toHexString ((int) static_cast<const unsigned char*> (block.getData())[i]).paddedLeft ('0', 2) << ",";
        }

        return text;
    }

    juce::String describe (const juce::Path& path, const IconStats& stats)
    {
        const auto b = path.getBounds();
        const auto open = stats.subPaths - stats.closedSubPaths;
        return "box x " + juce::String (b.getX(), 3) + " to " + juce::String (b.getRight(), 3)
               + ", y " + juce::String (b.getY(), 3) + " to " + juce::String (b.getBottom(), 3)
               + "; " + juce::String (stats.subPaths) + " sub-paths (" + juce::String (open) + " open); "
               + juce::String (stats.lines) + " lines, " + juce::String (stats.quadratics) + " quadratic, "
               + juce::String (stats.cubics) + " cubic";
    }
}

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: kerfmill_icongen <icons.txt> <output.cpp>" << std::endl;
        return 2;
    }

    const juce::File source (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    if (! source.existsAsFile())
        fail ("cannot read " + source.getFullPathName());

    juce::StringArray lines;
    source.readLines (lines);
    const auto icons = parseSource (lines);

    if (icons.isEmpty())
        fail ("no icons in " + source.getFullPathName());

    juce::String arrays, objects;

    for (const auto& icon : icons)
    {
        if (icon.pathText.isEmpty())
            fail ("icon " + icon.name + " (line " + juce::String (icon.firstLine) + ") has no path text");

        const auto path = buildPath (icon);
        IconStats stats;
        const auto block = writeStream (icon, path, stats);
        const auto summary = describe (path, stats);

        std::cout << icon.name << ": " << block.getSize() << " bytes, " << summary << "\n";

        arrays << "    // " << icon.name << ": " << juce::String ((int) block.getSize()) << " bytes, " << summary << "\n"
               << "    const unsigned char " << icon.name << "Bytes[] = {\n"
               << formatBytes (block) << "\n    };\n\n";
        objects << "    const ZvIconPath " << icon.name << " { " << icon.name << "Bytes, (int) sizeof (" << icon.name << "Bytes) };\n";
    }

    juce::String text;
    text << "// GENERATED FILE: do not edit by hand.\n"
         << "// Made by kerfmill_icongen (resources/tools/IconGen.cpp) from resources/icons/icons.txt, which holds\n"
         << "// each icon as SVG path text. After changing an icon there, regenerate this file with\n"
         << "//     cmake --build build/release --target kerfmill_icons\n"
         << "// Each array is a path stream as Path::loadPathFromData reads it: 'n' first, the drawing ending\n"
         << "// with 'c', then 'e' and two zero bytes, all counted in the byte count.\n\n"
         << "#include \"lookandfeel/ZvIconPaths.h\"\n\n"
         << "namespace\n{\n" << arrays.trimEnd() << "\n}\n\n"
         << "namespace ZvIcons\n{\n" << objects << "}\n";

    if (! output.replaceWithText (text, false, false, "\n"))
        fail ("cannot write " + output.getFullPathName());

    std::cout << "wrote " << icons.size() << " icons to " << output.getFullPathName() << std::endl;
    return 0;
}
