-- Writes the help's topic structure the way the help viewer finds it: a topic heading (levels
-- 1 and 2, unless marked {.plain}) as "- Caption -", and a horizontal rule, which separates
-- one topic from the next, as a paragraph of three hyphens.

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
