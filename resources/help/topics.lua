-- Writes the help's topic structure the way the help viewer finds it: a topic heading (levels
-- 1 and 2, unless marked {.plain}) as "- Caption -", and a horizontal rule, which separates
-- one topic from the next, as a paragraph of three hyphens.
--
-- Texts of the program keep their blanks: the source writes two blanks in a row as "\ \ ",
-- which Markdown reads as no-break spaces, and they are written as plain blanks again. A
-- message of the program, marked [text]{.message}, is written between straight quotes.

function Header(heading)
  if heading.level <= 2 and not heading.classes:includes("plain") then
    local content = pandoc.List({pandoc.Str("-"), pandoc.Space()})
    content:extend(heading.content)
    content:extend({pandoc.Space(), pandoc.Str("-")})
    heading.content = content
  end
  return heading
end

function HorizontalRule()
  return pandoc.Para({pandoc.Str("---")})
end

function Str(str)
  if str.text:find("\u{a0}", 1, true) then
    return pandoc.Str((str.text:gsub("\u{a0}", " ")))
  end
  return nil
end

function Span(span)
  if not span.classes:includes("message") then
    return nil
  end
  local quoted = pandoc.List({pandoc.Str('"')})
  quoted:extend(span.content)
  quoted:extend({pandoc.Str('"')})
  return quoted
end
