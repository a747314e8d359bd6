-- Drives margrove-lists lsp through Neovim's own client on the script it was
-- started with, a record with one faulty line appended: each answer is
-- checked, and Neovim exits with 1 at the first that is wrong.
local buf = vim.api.nvim_get_current_buf()
local uri = vim.uri_from_bufnr(buf)

local function fail(what)
  io.stderr:write("lsp client test: " .. what .. "\n")
  vim.cmd("cquit 1")
end

local function ask(method, params)
  local answers = vim.lsp.buf_request_sync(buf, method, params, 10000)
  for _, answer in pairs(answers or {}) do
    if answer.err then
      fail(method .. " failed: " .. vim.inspect(answer.err))
    end
    return answer.result
  end
  fail(method .. " got no answer")
end

local function request(method, line, character)
  return ask(method, { textDocument = { uri = uri }, position = { line = line, character = character } })
end

if vim.bo.filetype ~= "margrove" then
  fail("the script's filetype is '" .. vim.bo.filetype .. "'")
end

local last = vim.api.nvim_buf_line_count(buf) - 1
if not vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 20) then
  fail("no diagnostics came")
end
local diagnostics = vim.diagnostic.get(buf)
local expected = "value '0003Z' is not a Word (unsigned) [Decimal] ; 00000 to 65535"
if #diagnostics ~= 1 or diagnostics[1].message ~= expected or diagnostics[1].lnum ~= last
    or diagnostics[1].col ~= 9 then
  fail("diagnostics: " .. vim.inspect(diagnostics))
end

-- Line 2 is "ChangeMap(012,001,00)".
local hover = request("textDocument/hover", 2, 11)
if not hover or not hover.contents.value:find("Map ID : Byte (unsigned) [Decimal] ; 000 to 255", 1, true)
    or not hover.contents.value:find("Hexadecimal: 0C", 1, true) then
  fail("hover: " .. vim.inspect(hover))
end

local first = request("textDocument/signatureHelp", 2, 10)
local second = request("textDocument/signatureHelp", 2, 15)
if not first or not second or first.activeParameter ~= 0 or second.activeParameter ~= 1
    or first.signatures[1].label ~= "ChangeMap( Map ID ; Arrangement ; Entry Point ; )" then
  fail("signature help: " .. vim.inspect({ first, second }))
end

-- Line 3 is "Music(004,100,00060)".
local completion = request("textDocument/completion", 3, 3)
local items = completion and (completion.items or completion) or {}
if #items ~= 1 or items[1].label ~= "Music" or items[1].detail ~= "Music( Track ; Volume ; Fade In ; )" then
  fail("completion: " .. vim.inspect(completion))
end

-- Map ID 12 ("012" on line 2) stands in records 000 and 004 and in this script.
local references = ask("textDocument/references", {
  textDocument = { uri = uri }, position = { line = 2, character = 11 },
  context = { includeDeclaration = true } })
local found = {}
for _, location in ipairs(references or {}) do
  if location.range.start.line ~= 2 or location.range.start.character ~= 10 then
    fail("references: " .. vim.inspect(references))
  end
  table.insert(found, vim.fn.fnamemodify(vim.uri_to_fname(location.uri), ":t"))
end
table.sort(found)
if table.concat(found, " ") ~= "000.mgs 004.mgs record.mgs" then
  fail("references: " .. vim.inspect(references))
end

local symbols = ask("workspace/symbol", { query = "TANNER" })
if not symbols or #symbols ~= 1 or symbols[1].name ~= "004 Chapter 1: The Tanner's Debt"
    or symbols[1].kind ~= 24
    or vim.fn.fnamemodify(vim.uri_to_fname(symbols[1].location.uri), ":t") ~= "004.mgs" then
  fail("workspace symbols: " .. vim.inspect(symbols))
end

vim.cmd("qall!")
