var
  S: string;
begin
  S := 'text';
  { this comment never ends
  Print(S);
end.
