" Writes to g:report the buffer's filetype, then for each case of g:cases
" ("group pattern") the syntax group at the pattern's first match, or "none",
" with the pattern, so that the report equals the cases when all hold; quits.
let s:report = ['filetype ' . &filetype]
for s:case in readfile(g:cases)
  let s:pattern = matchstr(s:case, ' \zs.*')
  call cursor(1, 1)
  let [s:line, s:column] = searchpos('\V' . s:pattern, 'cW')
  let s:group = s:line == 0 ? 'unmatched' : synIDattr(synID(s:line, s:column, 1), 'name')
  call add(s:report, (empty(s:group) ? 'none' : s:group) . ' ' . s:pattern)
endfor
call writefile(s:report, g:report)
qall!
