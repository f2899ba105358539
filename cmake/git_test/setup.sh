# In the repository: every *.pic file is a drawing (commit .gitattributes with the drawings).
echo '*.pic diff=pic' >> .gitattributes
# git diff lists the elements that changed, as picdiff does, and a moved drawing's offset;
git config diff.pic.command 'picdiff --git-driver --align'
# git log -p and git show compare picdump's text of the two versions.
git config diff.pic.textconv 'picdump --textconv'
