" Vim syntax file for Margrove event scripts (*.mgs): one instruction a line,
" as Name(value,...), the raw-byte directives .bytes and .zero, and ; comments.
" The first line names the record ("; 1F3 name"). Instruction names come from
" the loaded lists, so any name before "(" is marked; the language server marks
" the unknown ones. The groups are those of the KDE highlighting definition.

if exists('b:current_syntax')
  finish
endif

syntax case match

" Values are decimal or hexadecimal digits, signed ones with + or -, each
" standing alone between the separators.
syntax match margroveNumber /\%([ \t(,]\)\@1<=[+-]\=\x\+\%([ \t,);]\|$\)\@=/ contained

syntax match margroveInstruction /^[ \t]*\zs[^ \t(;.]\%([^(;]*[^ \t(;]\)\=\ze(/ nextgroup=margroveValues
syntax region margroveValues start=/(/ end=/)/ end=/$/ oneline contained contains=margroveNumber

syntax match margroveDirective /^[ \t]*\zs\.\%(bytes\|zero\)\ze\%([ \t;]\|$\)/ nextgroup=margroveOperands
syntax match margroveOperands /[^;]*/ contained contains=margroveNumber

syntax match margroveComment /;.*$/ contains=@Spell
" Defined after the comment, so that it wins on the line they both start.
syntax match margroveHeader /^;[ \t]\+[0-9A-F]\{3,}\%([ \t].*\)\=$/

highlight default link margroveHeader PreProc
highlight default link margroveComment Comment
highlight default link margroveDirective Macro
highlight default link margroveInstruction Function
highlight default link margroveNumber Number

let b:current_syntax = 'margrove'
